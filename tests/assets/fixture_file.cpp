/*
 * Makes the parent folders before writing, because QFile does not create them; a short write
 * counts as failure.
 */
#include "fixture_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavello::assets {

bool WriteFixtureFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace tavello::assets
