#include "json_file_save.h"

#include <QDebug>
#include <QSaveFile>

bool SaveJsonFile(const QString &path, const QByteArray &content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug("open json file fail!");
        return false;
    }
    if (file.write(content) != content.size() || !file.commit()) {
        qDebug() << "cannot write" << path;
        return false;
    }
    return true;
}
