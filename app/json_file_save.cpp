#include "json_file_save.h"

#include <QDebug>
#include <QSaveFile>

#include <unistd.h>

bool SaveJsonFile(const QString &path, const QByteArray &content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qDebug("open json file fail!");
        return false;
    }
    if (!WriteWholeAndSync(file, content) || !file.commit()) {
        qDebug() << "cannot write" << path;
        return false;
    }
    return true;
}

bool WriteWholeAndSync(QSaveFile &file, const QByteArray &content) {
    return file.write(content) == content.size() && file.flush() && ::fsync(file.handle()) == 0;
}
