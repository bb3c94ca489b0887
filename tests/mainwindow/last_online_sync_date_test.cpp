// The date of the last online synchronisation: the stored count of seconds
// is read with all its 64 bits, so a date after 2038 is not wrapped; none
// yet gives no date.
#include "last_online_sync_date.h"

#include <QDateTime>
#include <QLocale>
#include <QTest>

class LastOnlineSyncDateTest : public QObject {
    Q_OBJECT

private slots:
    void datesAfter2038() {
        const qint64 seconds = 5000000000LL;
        const QDateTime when = QDateTime::fromSecsSinceEpoch(seconds);
        QCOMPARE(when.date().year(), 2128);
        const QString text = LastOnlineSyncDateText(seconds);
        QCOMPARE(text, QLocale::system().toString(when, QLocale::ShortFormat));
        const QDateTime wrapped =
            QDateTime::fromSecsSinceEpoch(static_cast<qint64>(static_cast<uint32_t>(seconds)));
        QVERIFY(text != QLocale::system().toString(wrapped, QLocale::ShortFormat));
    }

    // Before the first synchronisation the stored count is 0: no date, not
    // the first day of 1970.
    void noSynchronisationYet() {
        QVERIFY(LastOnlineSyncDateText(0).isEmpty());
        QVERIFY(LastOnlineSyncDateText(-1).isEmpty());
        QVERIFY(!LastOnlineSyncDateText(1).isEmpty());
    }
};

QTEST_GUILESS_MAIN(LastOnlineSyncDateTest)

#include "last_online_sync_date_test.moc"
