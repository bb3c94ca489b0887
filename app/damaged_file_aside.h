// A file of the user's that does not read as a save wrote it is never
// overwritten with what its failed read gave: it is kept under a dated name
// beside the fresh file that takes its place, and the receiver's report of
// stored files says so once (SM_MoveDamagedFileAside, SM_ReportStoredFile).
// See docs/decisions/0024-damaged-files-kept-aside.md.
#ifndef TAVELLO_APP_DAMAGED_FILE_ASIDE_H
#define TAVELLO_APP_DAMAGED_FILE_ASIDE_H

#include <QString>
#include <QStringList>

// The path the file is now kept as, or empty when it could not be renamed.
QString MoveDamagedFileAside(const QString &path);

// The one report for a damaged file, or for files that belong together.
// what: their kind ("custom channel order"); damage: what is wrong;
// keptAs: where they are kept (empty when nothing could be moved, then
// they are reported as left as they are); instead: what the program does
// without them.
void ReportDamagedFile(const QString &what, const QString &path, const QString &damage,
                       const QStringList &keptAs, const QString &instead);

// Both for one file; the path it is kept as, or empty.
QString KeepDamagedFileAside(const QString &path, const QString &what, const QString &damage,
                             const QString &instead);

#endif
