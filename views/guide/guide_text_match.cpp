#include "guide_text_match.h"

#include "dvb_text.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

namespace {

// Event names are at most this long (a length byte); a longer stored text
// takes the decoder's way.
constexpr int kShortText = 255;

// The typed pattern, kept by SQLite for the rows of one statement: its
// compared form (composed, as the decoder gives the stored texts, then
// case-folded) and, when that is all ASCII, the same in bytes.
struct Pattern {
    QString folded;
    QByteArray ascii;
};

Pattern PatternOf(const QString &typed) {
    Pattern pattern{typed.normalized(QString::NormalizationForm_C).toCaseFolded(), {}};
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
bool MatchesPattern(const Char *pattern, int patternLength, const Char *text, int textLength) {
    const Char any = Char(u'%');
    const Char one = Char(u'_');
    int p = 0;
    int t = 0;
    int lastAny = -1;
    int resumeAt = 0;
    while (t < textLength) {
        if (p < patternLength && pattern[p] == any) {
            lastAny = p++;
            resumeAt = t;
        } else if (p < patternLength && (pattern[p] == one || pattern[p] == text[t])) {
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
    while (p < patternLength && pattern[p] == any) {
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
        return MatchesPattern(pattern.ascii.constData(), pattern.ascii.size(), lower, length);
    }
    const QString text =
        length > 0 ? DvbStringToQString(stored, static_cast<size_t>(length)).toCaseFolded()
                   : QString();
    return MatchesPattern(pattern.folded.constData(), pattern.folded.size(), text.constData(),
                          text.size());
}

void DeletePattern(void *pattern) {
    delete static_cast<Pattern *>(pattern);
}

// like(pattern, stored): SQLite's form of `stored LIKE pattern`.
void DecodedLike(sqlite3_context *context, int, sqlite3_value **arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL ||
        sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The pattern is the same for every row of a statement; SQLite may drop
    // what it keeps at any time.
    Pattern pattern;
    if (const auto *kept = static_cast<const Pattern *>(sqlite3_get_auxdata(context, 0))) {
        pattern = *kept;
    } else {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
        pattern = PatternOf(QString::fromUtf8(bytes, sqlite3_value_bytes(arguments[0])));
        sqlite3_set_auxdata(context, 0, new Pattern(pattern), DeletePattern);
    }
    const auto *stored = static_cast<const char *>(sqlite3_value_blob(arguments[1]));
    const int length = sqlite3_value_bytes(arguments[1]);
    sqlite3_result_int(context, Matches(pattern, stored, length) ? 1 : 0);
}

// SQLite's entry point of an extension, run for each new connection.
int RegisterDecodedLike(sqlite3 *db, char **, const sqlite3_api_routines *) {
    return sqlite3_create_function_v2(db, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                      DecodedLike, nullptr, nullptr, nullptr);
}

} // namespace

bool InstallGuideTextMatch() {
    // SQLite registers an entry point once, however often it is given.
    using EntryPoint = void (*)();
    return sqlite3_auto_extension(reinterpret_cast<EntryPoint>(RegisterDecodedLike)) == SQLITE_OK;
}
