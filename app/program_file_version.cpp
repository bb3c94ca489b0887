/*
 * Compares canonical paths to tell whether a file is the running program, and only then formats
 * the version numbers compiled in.
 */
#include "program_file_version.h"

#include "file_version.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ProgramFileVersion(const QString &path) {
    // Empty for a missing file; links are resolved, so a link to the program matches too.
    QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty() || QCoreApplication::instance() == nullptr) {
        return QString();
    }
    if (file != QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
        return QString();
    }
    return QString::fromStdString(
        tavello::desktop::FormatFileVersion(TAVELLO_PLAYER_VERSION_MS, TAVELLO_PLAYER_VERSION_LS));
}
