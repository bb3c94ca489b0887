// The compiled-in channel logo and order tables and the settings
// singleton's look-ups by broadcast name.
#include "channel_tables.h"
#include "kv_player_manager.h"
#include "raw_bytes.h"

#include <QtTest>

using tavello::test::RawBytes;

// Checks the two compiled-in channel tables and the name look-ups of the settings singleton that
// depend on them. Qt Test runs initTestCase first, so both tables are built before a test reads
// them, and cleanupTestCase last, after which the instance is released. The tests share that one
// instance and only read from it.
class ChannelTablesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        KvPlayerManager::GetInstance()->BuildChannelLogoTable();
        KvPlayerManager::GetInstance()->BuildChannelOrderTable();
    }

    void cleanupTestCase() { KvPlayerManager::ReleaseInstance(); }

    void tablesHoldEveryRow() {
        QCOMPARE(int(ChannelLogoTable().size()), 222);
        QCOMPARE(int(ChannelOrderTable().size()), 167);
        // Position equals row index, so the 167 rows cover 0 to 166 without gap or duplicate.
        for (size_t i = 0; i < ChannelOrderTable().size(); ++i) {
            QCOMPARE(ChannelOrderTable()[i].position, int(i));
        }
        // The trailing blank is part of the stored name; the look-up rows below depend on it.
        QCOMPARE(ChannelOrderTable()[13].name, QStringLiteral("SAT.1 HD RhlPf/Hessen "));
        QCOMPARE(ChannelOrderTable()[138].name, QStringLiteral("SAT.1 RhlPf/Hessen "));
        QCOMPARE(ChannelOrderTable()[166].name, QStringLiteral("ZDFneo"));
    }

    void lookUps_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("position");
        QTest::newRow("as in the table") << QByteArray("ZDF HD") << "ZDF_HD.png" << 1;
        QTest::newRow("lower case") << QByteArray("zdf hd") << "ZDF_HD.png" << 1;
        // Position 0 is a valid result, which is why a missing name gives -1 and not 0.
        QTest::newRow("first position") << QByteArray("Das Erste HD") << "Das_Erste_HD.png" << 0;
        QTest::newRow("later row wins") << QByteArray("neo/KiKA") << "neo-KiKA.png" << 97;
        // The tables are independent: a name may have a logo and still no position.
        QTest::newRow("logo only") << QByteArray("Anixe HD") << "Anixe-HD.png" << -1;
        QTest::newRow("without the trailing blank")
            << QByteArray("SAT.1 HD RhlPf/Hessen") << "DefaultLogo.png" << -1;
        QTest::newRow("with the trailing blank")
            << QByteArray("SAT.1 HD RhlPf/Hessen ") << "Sat1_HD.png" << 13;
        // An empty QByteArray still yields a pointer to a terminating zero, so this differs from
        // the null pointer in nullName.
        QTest::newRow("empty") << QByteArray() << "DefaultLogo.png" << -1;
        // In DVB text a leading 0x05 selects ISO 8859-9, where 0xFC is ü.
        QTest::newRow("latin-5 umlaut")
            << RawBytes({0x05, 'B', 'R', ' ', 'S', 0xFC, 'd'}) << "BR.png" << 88;
        // Without a selector byte the diaeresis 0xC8 precedes its letter, so 0xC8 'u' must give
        // the same ü as above.
        QTest::newRow("default-table umlaut")
            << RawBytes({'B', 'R', ' ', 'S', 0xC8, 'u', 'd'}) << "BR.png" << 88;
        QTest::newRow("upper-case umlaut")
            << RawBytes({'B', 'R', ' ', 'S', 0xC8, 'U', 'D'}) << "BR.png" << 88;
        QTest::newRow("other spelling not in the order table")
            << QByteArray("BR Sued") << "DefaultLogo.png" << -1;
    }

    // Runs once per data row and asks each question twice, by terminated string and by explicit
    // length; both forms must agree.
    void lookUps() {
        QFETCH(QByteArray, name);
        QFETCH(QString, logo);
        QFETCH(int, position);
        const KvPlayerManager *manager = KvPlayerManager::GetInstance();
        QCOMPARE(manager->GetChannelLogoName(name.constData()), logo);
        QCOMPARE(manager->GetChannelOrderIndex(name.constData()), position);
        QCOMPARE(manager->GetChannelLogoName(name.constData(), size_t(name.size())), logo);
        QCOMPARE(manager->GetChannelOrderIndex(name.constData(), size_t(name.size())), position);
    }

    void nullName() {
        const KvPlayerManager *manager = KvPlayerManager::GetInstance();
        QCOMPARE(manager->GetChannelLogoName(nullptr), QStringLiteral("DefaultLogo.png"));
        QCOMPARE(manager->GetChannelOrderIndex(nullptr), -1);
        // A null pointer must give the defaults even when the length claims 128 bytes.
        QCOMPARE(manager->GetChannelLogoName(nullptr, 128), QStringLiteral("DefaultLogo.png"));
        QCOMPARE(manager->GetChannelOrderIndex(nullptr, 128), -1);
    }
};

// No application object is created, so these tests cannot rely on an event loop.
QTEST_APPLESS_MAIN(ChannelTablesTest)
#include "channel_tables_test.moc"
