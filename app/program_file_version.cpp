#include "program_file_version.h"

#include <QCoreApplication>
#include <QFileInfo>

QString ProgramFileVersion(const QString &path) {
    QString file = QFileInfo(path).canonicalFilePath();
    if (file.isEmpty() || QCoreApplication::instance() == nullptr) {
        return QString();
    }
    if (file != QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath()) {
        return QString();
    }
    return QStringLiteral(TAVELLO_PLAYER_VERSION);
}
