#include "guide_text_match.h"

#include "dvb_text.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <sqlite3.h>

#include <vector>

namespace {

// Event names are at most this long (a length byte); a longer stored text
// takes the decoder's way.
constexpr int kShortText = 255;

// The typed pattern, kept by SQLite for the rows of one statement: its
// compared form (composed, as the decoder gives the stored texts, then
// case-folded), which of its characters are wildcards (an escaped % or _
// is a character like any other), and, when the compared form is all
// ASCII, the same in bytes.
struct Pattern {
    QString folded;
    std::vector<bool> wildcard;
    QByteArray ascii;
};

constexpr char16_t kAny = u'%';
constexpr char16_t kOne = u'_';

// escape is the ESCAPE character, or none (0): it makes the character
// after it stand for itself.
Pattern PatternOf(const QString &typed, char32_t escape) {
    Pattern pattern;
    QString literal;
    const auto takeLiteral = [&] {
        const QString folded = literal.normalized(QString::NormalizationForm_C).toCaseFolded();
        pattern.folded += folded;
        pattern.wildcard.insert(pattern.wildcard.end(), static_cast<size_t>(folded.size()), false);
        literal.clear();
    };
    const QVector<uint> characters = typed.toUcs4();
    for (int i = 0; i < characters.size(); ++i) {
        const char32_t c = characters.at(i);
        if (escape != 0 && c == escape && i + 1 < characters.size()) {
            literal += QString::fromUcs4(&characters.at(++i), 1);
        } else if (c == kAny || c == kOne) {
            takeLiteral();
            pattern.folded += QChar(static_cast<char16_t>(c));
            pattern.wildcard.push_back(true);
        } else {
            literal += QString::fromUcs4(&characters.at(i), 1);
        }
    }
    takeLiteral();
    bool ascii = true;
    for (const QChar c : pattern.folded) {
        ascii = ascii && c.unicode() < 0x80;
    }
    if (ascii) {
        pattern.ascii = pattern.folded.toLatin1();
    }
    return pattern;
}

// LIKE's wildcards on whole texts: % any run of characters (also none),
// _ one character; any other character stands for itself.
template <typename Char>
bool MatchesPattern(const Char *pattern, const std::vector<bool> &wildcard, const Char *text,
                    int textLength) {
    const int patternLength = static_cast<int>(wildcard.size());
    const auto isAny = [&](int p) { return wildcard[p] && pattern[p] == Char(kAny); };
    const auto isOne = [&](int p) { return wildcard[p] && pattern[p] == Char(kOne); };
    int p = 0;
    int t = 0;
    int lastAny = -1;
    int resumeAt = 0;
    while (t < textLength) {
        if (p < patternLength && isAny(p)) {
            lastAny = p++;
            resumeAt = t;
        } else if (p < patternLength && (isOne(p) || (!wildcard[p] && pattern[p] == text[t]))) {
            ++p;
            ++t;
        } else if (lastAny >= 0) {
            // The last % takes one character more.
            p = lastAny + 1;
            t = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < patternLength && isAny(p)) {
        ++p;
    }
    return p == patternLength;
}

// Printable ASCII without a table byte is the same text decoded: it is
// compared in bytes, lower-cased, without making a string.
bool IsPlainAscii(const char *bytes, int length) {
    for (int i = 0; i < length; ++i) {
        if (bytes[i] < 0x20 || bytes[i] > 0x7E) {
            return false;
        }
    }
    return true;
}

bool Matches(const Pattern &pattern, const char *stored, int length) {
    if (!pattern.ascii.isNull() && length <= kShortText && IsPlainAscii(stored, length)) {
        char lower[kShortText];
        for (int i = 0; i < length; ++i) {
            const char c = stored[i];
            lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        return MatchesPattern(pattern.ascii.constData(), pattern.wildcard, lower, length);
    }
    const QString text =
        length > 0 ? DvbStringToQString(stored, static_cast<size_t>(length)).toCaseFolded()
                   : QString();
    return MatchesPattern(pattern.folded.constData(), pattern.wildcard, text.constData(),
                          text.size());
}

void DeletePattern(void *pattern) {
    delete static_cast<Pattern *>(pattern);
}

// like(pattern, stored) and like(pattern, stored, escape): SQLite's forms
// of `stored LIKE pattern` and `stored LIKE pattern ESCAPE escape`.
void DecodedLike(sqlite3_context *context, int count, sqlite3_value **arguments) {
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(arguments[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    char32_t escape = 0;
    if (count == 3) {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(arguments[2]));
        const QVector<uint> characters =
            QString::fromUtf8(bytes, sqlite3_value_bytes(arguments[2])).toUcs4();
        if (characters.size() != 1) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = characters.first();
    }
    // The pattern is the same for every row of a statement; SQLite may drop
    // what it keeps at any time.
    Pattern pattern;
    if (const auto *kept = static_cast<const Pattern *>(sqlite3_get_auxdata(context, 0))) {
        pattern = *kept;
    } else {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
        pattern = PatternOf(QString::fromUtf8(bytes, sqlite3_value_bytes(arguments[0])), escape);
        sqlite3_set_auxdata(context, 0, new Pattern(pattern), DeletePattern);
    }
    const auto *stored = static_cast<const char *>(sqlite3_value_blob(arguments[1]));
    const int length = sqlite3_value_bytes(arguments[1]);
    sqlite3_result_int(context, Matches(pattern, stored, length) ? 1 : 0);
}

// SQLite's entry point of an extension, run for each new connection.
int RegisterDecodedLike(sqlite3 *db, char **, const sqlite3_api_routines *) {
    for (const int count : {2, 3}) {
        const int status =
            sqlite3_create_function_v2(db, "like", count, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                       nullptr, DecodedLike, nullptr, nullptr, nullptr);
        if (status != SQLITE_OK) {
            return status;
        }
    }
    return SQLITE_OK;
}

} // namespace

bool InstallGuideTextMatch() {
    // SQLite registers an entry point once, however often it is given.
    using EntryPoint = void (*)();
    return sqlite3_auto_extension(reinterpret_cast<EntryPoint>(RegisterDecodedLike)) == SQLITE_OK;
}
