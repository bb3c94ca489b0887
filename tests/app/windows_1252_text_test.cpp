// Texts of the conditional-access system in the Windows-1252 code page: the
// bytes 0x80 to 0x9F, Latin-1 above, the end at a zero byte or at the
// given length, never read past.
#include "raw_bytes.h"
#include "windows_1252_text.h"

#include <QtTest>

#include <vector>

using tavello::test::RawBytes;

class Windows1252TextTest : public QObject {
    Q_OBJECT

private slots:
    void Converts_data();
    void Converts();
    void NullTextIsEmpty();
};

void Windows1252TextTest::Converts_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("SN0001") << QStringLiteral("SN0001");
    QTest::newRow("euro, quotes, dash")
        << RawBytes({0x80, 0x84, 0x93, 0x96})
        << QString::fromUtf8("\xE2\x82\xAC\xE2\x80\x9E\xE2\x80\x9C\xE2\x80\x93");
    QTest::newRow("German letters above 0x9F")
        << RawBytes({0xC4, 0xD6, 0xDC, 0xE4, 0xF6, 0xFC, 0xDF})
        << QString::fromUtf8("\xC3\x84\xC3\x96\xC3\x9C\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F");
    QTest::newRow("unassigned bytes stay C1 controls")
        << RawBytes({0x81, 0x9D}) << QString(QChar(0x81)) + QChar(0x9D);
    QTest::newRow("ends at the first zero byte") << RawBytes({'A', 0, 'B'}) << QStringLiteral("A");
    QTest::newRow("first byte zero") << RawBytes({0, 'A'}) << QString();
    QTest::newRow("all 255") << RawBytes({0xFF}) << QString(QChar(0xFF));
}

void Windows1252TextTest::Converts() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Exactly the bytes, without a terminator behind them.
    const std::vector<char> exact(bytes.begin(), bytes.end());
    QCOMPARE(Windows1252ToQString(exact.data(), exact.size()), text);
}

void Windows1252TextTest::NullTextIsEmpty() {
    QVERIFY(Windows1252ToQString(nullptr, 10).isEmpty());
    const char text[] = "abc";
    QCOMPARE(Windows1252ToQString(text, 2), QStringLiteral("ab"));
}

QTEST_APPLESS_MAIN(Windows1252TextTest)
#include "windows_1252_text_test.moc"
