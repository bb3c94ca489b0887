// Checks of the German translation file: every tr() text of the user
// interface's sources has a finished, non-empty German entry that keeps the
// source's "%1"-style placeholders and its "&&". The sources are read by
// lupdate into a temporary copy of the file, never into the file itself.
#ifndef TAVELLO_TESTS_ASSETS_TRANSLATION_CHECK_H
#define TAVELLO_TESTS_ASSETS_TRANSLATION_CHECK_H

#include <QString>
#include <QStringList>

#include <vector>

namespace tavello::assets {

struct TranslationEntry {
    QString context;
    QString source;
    QStringList translations; // one, or the plural forms
    bool unfinished = false;
    bool gone = false; // no longer in the sources (vanished or obsolete)
};

// The entries of a .ts file; empty, with the reason in *error, when the
// file cannot be read.
std::vector<TranslationEntry> ReadTranslations(const QString &tsFile, QString *error);

// One message per entry that fails: "context: \"source\": reason".
QStringList CheckTranslations(const std::vector<TranslationEntry> &entries);

// Copies tsFile to copy and lets lupdate add the tr() texts of the user
// interface's folders below sourceRoot to the copy; false, with the reason
// in *error, when lupdate fails. With none of the folders in the tree the
// copy stays as it is.
bool UpdateCopyFromSources(const QString &lupdate, const QString &sourceRoot, const QString &tsFile,
                           const QString &copy, QString *error);

} // namespace tavello::assets

#endif
