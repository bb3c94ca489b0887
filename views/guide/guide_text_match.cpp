#include "guide_text_match.h"

#include "dvb_text.h"

#include <QString>

#include <sqlite3.h>

namespace {

// The typed pattern's compared form: composed (as the decoder gives the
// stored texts), then case-folded.
QString FoldedPattern(const QString &text) {
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

// LIKE's wildcards on whole texts: % any run of characters (also none),
// _ one character; any other character stands for itself.
bool MatchesPattern(const QString &pattern, const QString &text) {
    const QChar any = QLatin1Char('%');
    const QChar one = QLatin1Char('_');
    int p = 0;
    int t = 0;
    int lastAny = -1;
    int resumeAt = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern.at(p) == any) {
            lastAny = p++;
            resumeAt = t;
        } else if (p < pattern.size() && (pattern.at(p) == one || pattern.at(p) == text.at(t))) {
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
    while (p < pattern.size() && pattern.at(p) == any) {
        ++p;
    }
    return p == pattern.size();
}

void DeletePattern(void *pattern) {
    delete static_cast<QString *>(pattern);
}

// like(pattern, stored): SQLite's form of `stored LIKE pattern`.
void DecodedLike(sqlite3_context *context, int, sqlite3_value **arguments) {
    if (sqlite3_value_type(arguments[0]) == SQLITE_NULL ||
        sqlite3_value_type(arguments[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The pattern is the same for every row of a statement: SQLite keeps its
    // folded form with the statement (and may drop it at any time).
    QString pattern;
    if (const auto *kept = static_cast<const QString *>(sqlite3_get_auxdata(context, 0))) {
        pattern = *kept;
    } else {
        const auto *bytes = reinterpret_cast<const char *>(sqlite3_value_text(arguments[0]));
        pattern = FoldedPattern(QString::fromUtf8(bytes, sqlite3_value_bytes(arguments[0])));
        sqlite3_set_auxdata(context, 0, new QString(pattern), DeletePattern);
    }
    const auto *stored = static_cast<const char *>(sqlite3_value_blob(arguments[1]));
    const int length = sqlite3_value_bytes(arguments[1]);
    const QString text =
        length > 0 ? DvbStringToQString(stored, static_cast<size_t>(length)).toCaseFolded()
                   : QString();
    sqlite3_result_int(context, MatchesPattern(pattern, text) ? 1 : 0);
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
