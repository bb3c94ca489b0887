// Bodies for the loopback server and reading back what a download wrote.
#ifndef TAVELLO_TESTS_APP_PAYLOAD_FILES_H
#define TAVELLO_TESTS_APP_PAYLOAD_FILES_H

#include <QByteArray>
#include <QFile>
#include <QString>

// size bytes that look random; another seed gives other bytes.
inline QByteArray Payload(int size, int seed) {
    QByteArray bytes(size, '\0');
    quint32 state = 2166136261u ^ static_cast<quint32>(seed);
    for (char &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// The whole file; empty when it cannot be read.
inline QByteArray FileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

#endif
