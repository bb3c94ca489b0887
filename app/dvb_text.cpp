#include "dvb_text.h"

#include <QTextCodec>

#include <cstdint>
#include <cstring>

namespace {

// First bytes that choose a table, and the three-byte selector.
constexpr uint8_t kFirstPrintable = 0x20;
constexpr uint8_t kThreeByteSelector = 0x10;
constexpr size_t kThreeByteSelectorLength = 3;

// The ISO 8859 part of a one-byte selector (0 for none: UTF-8).
unsigned SelectorPart(uint8_t selector) {
    switch (selector) {
    case 0x01:
        return 5;
    case 0x02:
        return 6;
    case 0x03:
        return 7;
    case 0x05:
        return 9;
    case 0x06:
        return 10;
    case 0x07:
        return 11;
    case 0x09:
        return 13;
    case 0x0A:
        return 14;
    case 0x0B:
        return 15;
    default:
        return 0;
    }
}

// The selectors whose text is cleaned of control codes; the same bytes are
// dropped from inside such a text.
bool IsCleanedSelector(uint8_t byte) {
    return SelectorPart(byte) != 0 || byte == kThreeByteSelector;
}

// Emphasis and the other control codes of 0x80 to 0x9F: 0x85 and 0x8A
// become line feeds, 0x88 a tab, the selector bytes are dropped, the rest
// of 0x81 to 0x9E become blanks; 0x80 and 0x9F stay.
QByteArray CleanControlCodes(const char *bytes, size_t count) {
    QByteArray cleaned;
    cleaned.reserve(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = static_cast<uint8_t>(bytes[i]);
        if (byte == 0x85 || byte == 0x8A) {
            cleaned += '\n';
        } else if (byte == 0x88) {
            cleaned += '\t';
        } else if (IsCleanedSelector(byte)) {
            continue;
        } else if (byte >= 0x81 && byte <= 0x9E) {
            cleaned += ' ';
        } else {
            cleaned += static_cast<char>(byte);
        }
    }
    return cleaned;
}

// ISO 8859-11 (Thai). The system's "TIS-620" is the Windows form, which
// fills 0x80 to 0x9F and the undefined bytes, so the table is mapped here:
// below 0xA1 as Latin-1, 0xA1 to 0xFB onto U+0E01 to U+0E5B.
QString DecodeThai(const QByteArray &bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const uint8_t byte = static_cast<uint8_t>(c);
        if (byte < 0xA1) {
            text += QChar(byte);
        } else if ((byte >= 0xDB && byte <= 0xDE) || byte >= 0xFC) {
            text += QChar(QChar::ReplacementCharacter);
        } else {
            text += QChar(byte + 0x0D60);
        }
    }
    return text;
}

QString DecodeWith(const char *codecName, const QByteArray &bytes) {
    const QTextCodec *codec = QTextCodec::codecForName(codecName);
    return codec != nullptr ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
}

// ISO 8859 part 1 to 11 or 13 to 15; any other part is read as part 1.
QString DecodeIso8859Part(unsigned part, const QByteArray &bytes) {
    if (part == 11) {
        return DecodeThai(bytes);
    }
    if (part < 2 || part > 15 || part == 12) {
        return QString::fromLatin1(bytes);
    }
    const QByteArray codec = "ISO8859-" + QByteArray::number(part);
    return DecodeWith(codec.constData(), bytes);
}

// The default table, for a text without a selector byte: ISO/IEC 6937 with
// the euro sign at 0xA4. Bytes below 0xA0 keep their own code (0x80 to 0x9F
// the corresponding control characters); 0xA0 to 0xFF as below, where 0
// marks the non-spacing diacritical marks 0xC1 to 0xCF, which come before
// their letter, and U+FFFD the positions the table leaves empty.
constexpr char16_t kNoCharacter = 0xFFFD;
constexpr char16_t kDefaultTableUpperHalf[96] = {
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x20AC, 0x00A5, 0xFFFD, 0x00A7, // A0
    0x00A4, 0x2018, 0x201C, 0x00AB, 0x2190, 0x2191, 0x2192, 0x2193, // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00D7, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00F7, 0x2019, 0x201D, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF, // B8
    0xFFFD, 0,      0,      0,      0,      0,      0,      0,      // C0
    0,      0xFFFD, 0,      0,      0xFFFD, 0,      0,      0,      // C8
    0x2014, 0x00B9, 0x00AE, 0x00A9, 0x2122, 0x266A, 0x00AC, 0x00A6, // D0
    0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x215B, 0x215C, 0x215D, 0x215E, // D8
    0x2126, 0x00C6, 0x00D0, 0x00AA, 0x0126, 0xFFFD, 0x0132, 0x013F, // E0
    0x0141, 0x00D8, 0x0152, 0x00BA, 0x00DE, 0x0166, 0x014A, 0x0149, // E8
    0x0138, 0x00E6, 0x0111, 0x00F0, 0x0127, 0x0131, 0x0133, 0x0140, // F0
    0x0142, 0x00F8, 0x0153, 0x00DF, 0x00FE, 0x0167, 0x014B, 0x00AD, // F8
};

// The combining mark of a diacritical byte 0xC1 to 0xCF.
char16_t CombiningMark(uint8_t byte) {
    static constexpr char16_t kMarks[15] = {
        0x0300, 0x0301, 0x0302, 0x0303, 0x0304, 0x0306, 0x0307, 0x0308, // C1 to C8
        0,      0x030A, 0x0327, 0,      0x030B, 0x0328, 0x030C,         // C9 to CF
    };
    return byte >= 0xC1 && byte <= 0xCF ? kMarks[byte - 0xC1] : 0;
}

// A diacritical mark goes onto the printable character after it (a letter,
// or a space for the mark on its own); one with nothing after it is dropped.
QString DecodeDefaultTable(const char *text, size_t count) {
    QString decoded;
    decoded.reserve(static_cast<int>(count));
    for (size_t i = 0; i < count; ++i) {
        const uint8_t byte = static_cast<uint8_t>(text[i]);
        if (byte < 0xA0) {
            decoded += QChar(byte);
            continue;
        }
        const char16_t mark = CombiningMark(byte);
        if (mark == 0) {
            decoded += QChar(kDefaultTableUpperHalf[byte - 0xA0]);
            continue;
        }
        const uint8_t next = i + 1 < count ? static_cast<uint8_t>(text[i + 1]) : 0;
        if (next >= kFirstPrintable && next < 0x7F) {
            decoded += QChar(next);
            decoded += QChar(mark);
            ++i;
        } else if (next == 0) {
            continue;
        } else {
            decoded += QChar(kNoCharacter);
        }
    }
    return decoded.normalized(QString::NormalizationForm_C);
}

size_t TextLength(const char *text, size_t from, size_t length) {
    const void *nul = std::memchr(text + from, '\0', length - from);
    return nul != nullptr ? static_cast<size_t>(static_cast<const char *>(nul) - text) : length;
}

} // namespace

QString DvbStringToQString(const char *text, size_t length) {
    if (text == nullptr || length == 0 || text[0] == '\0') {
        return QStringLiteral(" ");
    }
    const uint8_t first = static_cast<uint8_t>(text[0]);
    if (first >= kFirstPrintable) {
        return DecodeDefaultTable(text, TextLength(text, 0, length));
    }
    if (first == kThreeByteSelector) {
        if (length < kThreeByteSelectorLength) {
            return QString();
        }
        const unsigned part =
            static_cast<uint8_t>(text[1]) == 0 ? static_cast<uint8_t>(text[2]) : 0;
        const size_t end = TextLength(text, kThreeByteSelectorLength, length);
        return DecodeIso8859Part(part, CleanControlCodes(text + kThreeByteSelectorLength,
                                                         end - kThreeByteSelectorLength));
    }
    const size_t end = TextLength(text, 1, length);
    const QByteArray body = IsCleanedSelector(first)
                                ? CleanControlCodes(text + 1, end - 1)
                                : QByteArray(text + 1, static_cast<int>(end - 1));
    const unsigned part = SelectorPart(first);
    return part != 0 ? DecodeIso8859Part(part, body) : QString::fromUtf8(body);
}

QString DvbStringToQString(const char *text) {
    if (text == nullptr || text[0] == '\0') {
        return QStringLiteral(" ");
    }
    if (static_cast<uint8_t>(text[0]) == kThreeByteSelector) {
        if (text[2] == '\0') {
            return QString();
        }
        return DvbStringToQString(text, kThreeByteSelectorLength +
                                            std::strlen(text + kThreeByteSelectorLength));
    }
    return DvbStringToQString(text, std::strlen(text));
}
