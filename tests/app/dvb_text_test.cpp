// DVB service-information text into Qt strings: the character tables
// chosen by the first byte, the cleaning of control codes, the bounded form
// that never reads past its length, and the path helpers.
#include "dvb_text.h"
#include "native_path.h"
#include "raw_bytes.h"

#include <QDir>
#include <QtTest>

#include <cstring>
#include <memory>

using tavello::test::RawBytes;

namespace {

// The bytes in a heap block of exactly their size, so that a read past the
// end is caught by AddressSanitizer.
std::unique_ptr<char[]> ExactBlock(const QByteArray &bytes) {
    // The block gets no NUL after its last byte, unlike the QByteArray it is copied from, so a
    // reader that searches on for one leaves the allocation.
    auto block = std::make_unique<char[]>(static_cast<size_t>(bytes.size()));
    std::memcpy(block.get(), bytes.constData(), static_cast<size_t>(bytes.size()));
    return block;
}

// Builds a text from UTF-16 code units, so an expected result can hold control characters such as
// 0x86 that cannot be seen in a literal.
QString Chars(std::initializer_list<char16_t> units) {
    QString text;
    for (char16_t unit : units) {
        text += QChar(unit);
    }
    return text;
}

} // namespace

class DvbTextTest : public QObject {
    Q_OBJECT

private slots:
    // A NUL-terminated text through the one-argument form.
    void terminatedTexts_data() {
        // Each row goes through both forms, so its expected text has to hold with the length given
        // and with the end found by the NUL alone.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("expected");
        // No text at all gives one blank, while a selector with nothing behind it gives an empty
        // string, as the last row shows.
        QTest::newRow("empty") << QByteArray() << QStringLiteral(" ");
        // Without a selector the default table: a diacritical mark before
        // its letter, the euro sign at 0xA4, letters of their own above
        // 0xE0. Read as Latin-1 the first of these was "TelevarietÂe".
        QTest::newRow("default table, acute before its letter")
            << RawBytes({'T', 'e', 'l', 'e', 'v', 'a', 'r', 'i', 'e', 't', 0xC2, 'e'})
            << QStringLiteral("Televarieté");
        // A mark joins only the one letter that follows it: 0xCF and C give Č, and the T after it
        // stays plain.
        QTest::newRow("default table, diaeresis and caron")
            << RawBytes({'Z', 'D', 'F', ' ', 0xC8, 'a', ' ', 0xCF, 'C', 'T', ' ', 0xCF, 'z'})
            << QStringLiteral("ZDF ä ČT ž");
        // The same bytes mean other things in Latin-1, where 0xA4 is ¤; here ¤ comes from 0xA8.
        QTest::newRow("default table, single characters")
            << RawBytes({0xA4, 0xA8, 0xB4, 0xE8, 0xF9, 0xFB, 0xA9, 0xBA})
            << QStringLiteral("€¤×Łøß‘”");
        QTest::newRow("default table, mark without a letter or on an empty position")
            << RawBytes({'a', 0xC9, 'b', 0xC2, 0xE1, 'c', 0xC2})
            << QStringLiteral("a\uFFFDb\uFFFDÆc");
        // Without a selector 0x86 passes through unchanged; behind selector 0x05, in the next row,
        // it becomes a blank.
        QTest::newRow("default table keeps C1 bytes")
            << RawBytes({'A', 0x86, 0x9F, 'B'}) << Chars({'A', 0x86, 0x9F, 'B'});
        QTest::newRow("emphasis becomes blanks")
            << RawBytes({0x05, 0x86, 'T', 'i', 't', 'e', 'l', 0x87}) << QStringLiteral(" Titel ");
        // Both 0x0A bytes must go, which fails if the cleaning skips the byte that moves up after
        // a removal.
        QTest::newRow("removable bytes in a row")
            << RawBytes({0x05, 0x0A, 0x0A, 'T', 'i', 't', 'e', 'l'}) << QStringLiteral("Titel");
        QTest::newRow("0x8A is a line feed")
            << RawBytes({0x05, 'A', 0x8A, 'B'}) << QStringLiteral("A\nB");
        QTest::newRow("0x85 and 0x88")
            << RawBytes({0x05, 'A', 0x85, 'B', 0x88, 'C'}) << QStringLiteral("A\nB\tC");
        // These are the two ends of the C1 range, so cleaning must pick out single codes and not
        // the whole range.
        QTest::newRow("0x80 and 0x9F stay")
            << RawBytes({0x05, 'A', 0x80, 0x9F}) << Chars({'A', 0x80, 0x9F});
        QTest::newRow("latin-5 u umlaut")
            << RawBytes({0x05, 'B', 'R', ' ', 'S', 0xFC, 'd'}) << QStringLiteral("BR Süd");
        // The bytes 0x9C, 0x80 and 0x9E are parts of UTF-8 characters here, although alone they
        // would be C1 codes; cleaning byte by byte could tear such characters apart.
        QTest::newRow("utf-8 without cleaning")
            << RawBytes({0x15, 'K', 0xC3, 0x9C, 'C', 0xE2, 0x80, 0x9E})
            << QStringLiteral("KÜC\u201E");
        QTest::newRow("three-byte selector, part 1")
            << RawBytes({0x10, 0x00, 0x01, 'C', 'a', 'f', 0xE9}) << QStringLiteral("Café");
        // Byte 0xB1 is ą in part 2 and ± in Latin-1, so this row and the next two show which table
        // was taken.
        QTest::newRow("three-byte selector, part 2")
            << RawBytes({0x10, 0x00, 0x02, 0xB1}) << QStringLiteral("ą");
        // ISO 8859 has no part 12, so the text falls back to Latin-1.
        QTest::newRow("three-byte selector, part 12 is latin-1")
            << RawBytes({0x10, 0x00, 0x0C, 0xB1}) << QStringLiteral("±");
        // The third byte names a part only when the second is 0; with 0x01 there, the 0x02 does
        // not select part 2.
        QTest::newRow("three-byte selector, other first byte is latin-1")
            << RawBytes({0x10, 0x01, 0x02, 0xB1}) << QStringLiteral("±");
        QTest::newRow("three-byte selector, no part") << RawBytes({0x10, 0x00, 0x00}) << QString();
        // The expected letter is the Cyrillic А, U+0410, which looks just like the Latin A.
        QTest::newRow("cyrillic") << RawBytes({0x01, 0xB0}) << QStringLiteral("А");
        QTest::newRow("greek") << RawBytes({0x03, 0xE1}) << QStringLiteral("α");
        QTest::newRow("nordic") << RawBytes({0x06, 0xBF}) << QStringLiteral("ŋ");
        QTest::newRow("baltic") << RawBytes({0x09, 0xE0}) << QStringLiteral("ą");
        QTest::newRow("celtic") << RawBytes({0x0A, 0xA1}) << QStringLiteral("Ḃ");
        QTest::newRow("latin-9 euro") << RawBytes({0x0B, 0xA4}) << QStringLiteral("€");
        // Thai letters lie at the byte plus 0x0D60, so 0xA1 gives U+0E01. 0x80 and 0xA0 keep their
        // values, and the unassigned 0xDB becomes U+FFFD.
        QTest::newRow("thai") << RawBytes({0x07, 0x80, 0xA0, 0xA1, 0xDB})
                              << Chars({0x80, 0xA0, 0x0E01, 0xFFFD});
        // The two assigned runs end at 0xDA and 0xFB, and the second begins at 0xDF; 0xFC is the
        // first byte past the end.
        QTest::newRow("thai last letters and undefined")
            << RawBytes({0x07, 0xDA, 0xDF, 0xFB, 0xFC}) << Chars({0x0E3A, 0x0E3F, 0x0E5B, 0xFFFD});
        QTest::newRow("selector only") << RawBytes({0x05}) << QString();
    }

    void terminatedTexts() {
        QFETCH(QByteArray, text);
        QFETCH(QString, expected);
        QCOMPARE(DvbStringToQString(text.constData()), expected);
        QCOMPARE(DvbStringToQString(text.constData(), static_cast<size_t>(text.size())), expected);
    }

    void nullGivesOneBlank() {
        QCOMPARE(DvbStringToQString(nullptr), QStringLiteral(" "));
        QCOMPARE(DvbStringToQString(nullptr, 20), QStringLiteral(" "));
        // Length 0 counts as no text, even though the pointer leads to some.
        QCOMPARE(DvbStringToQString("abc", 0), QStringLiteral(" "));
    }

    // The bounded form on blocks of exactly the given size.
    void boundedTexts_data() {
        QTest::addColumn<QByteArray>("block");
        QTest::addColumn<QString>("expected");
        QTest::newRow("lone three-byte selector") << RawBytes({0x10}) << QString();
        // The part number is missing, so the result is empty, and the third byte must not be
        // fetched because it lies outside the block.
        QTest::newRow("cut three-byte selector") << RawBytes({0x10, 0x00}) << QString();
        QTest::newRow("three-byte selector without text")
            << RawBytes({0x10, 0x00, 0x00}) << QString();
        QTest::newRow("three-byte selector, part 2")
            << RawBytes({0x10, 0x00, 0x02, 0xB1}) << QStringLiteral("ą");
        QTest::newRow("ends at its NUL") << RawBytes({'A', 'B', 0x00, 'C'}) << QStringLiteral("AB");
        // The 0x00 inside the selector does not end the text; the one after A does, and B is
        // dropped.
        QTest::newRow("after the selector, ends at the next NUL")
            << RawBytes({0x10, 0x00, 0x05, 'A', 0x00, 'B'}) << QStringLiteral("A");
        QTest::newRow("lone selector") << RawBytes({0x15}) << QString();
        const QByteArray name(128, 'N');
        QTest::newRow("128 bytes without NUL") << name << QString::fromLatin1(name);
        // The block is 128 bytes again, but the selector is not part of the text, which leaves 127
        // characters.
        QTest::newRow("selector and 127 bytes without NUL")
            << QByteArray(1, '\x05') + QByteArray(127, 'x') << QString(127, QLatin1Char('x'));
    }

    void boundedTexts() {
        QFETCH(QByteArray, block);
        QFETCH(QString, expected);
        const auto exact = ExactBlock(block);
        QCOMPARE(DvbStringToQString(exact.get(), static_cast<size_t>(block.size())), expected);
    }

    // The one-argument form reads the two selector bytes and stops when
    // the second is NUL, whatever follows.
    void terminatedThreeByteSelectorStopsAtItsSecondByte() {
        // The third byte is both the end of the selector and the last byte of the block, so
        // looking for text behind it would read outside the allocation.
        const QByteArray block = RawBytes({0x10, 0x41, 0x00});
        const auto exact = ExactBlock(block);
        QCOMPARE(DvbStringToQString(exact.get()), QString());
    }

    void nativePath() {
        // arg() puts the separator in place of every %1, so the leading and the trailing one are
        // both expected to stay.
        QCOMPARE(NativePath(QStringLiteral("/a/b/")),
                 QStringLiteral("%1a%1b%1").arg(QDir::separator()));
        QCOMPARE(NativePath(QStringLiteral("plain")), QStringLiteral("plain"));
    }
};

QTEST_APPLESS_MAIN(DvbTextTest)
#include "dvb_text_test.moc"
