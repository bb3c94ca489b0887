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
        return QString::fromLatin1(text, static_cast<int>(TextLength(text, 0, length)));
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
