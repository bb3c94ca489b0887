/*
 * Writes two labelled lines through a text stream; on return the stream is destroyed before the
 * file, which flushes its text while the file is still open.
 */
#include "system_info_file.h"

#include <QDebug>
#include <QFile>
#include <QTextStream>

void WriteSystemInfo(const QString &manufacturer, const QString &model, const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        qDebug("file not open!");
        return;
    }
    QTextStream stream(&file);
    stream << "System Manufacturer: " << manufacturer << '\n';
    stream << "System Model: " << model << '\n';
}
