/*
 * Pictures and animations are first encoded in memory and then share WriteBytes, which creates the
 * folders, writes the file and records the outcome; the savers return nothing, so a caller learns
 * of failures from Errors() alone.
 */
#include "picture_files.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

namespace tavello::skingen {

void PictureFiles::Save(const QImage &image, const QString &relativePath) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, QFileInfo(relativePath).suffix().toLower().toLatin1());
    if (!writer.write(image)) {
        m_errors << relativePath + QStringLiteral(": ") + writer.errorString();
        return;
    }
    WriteBytes(bytes, relativePath);
}

void PictureFiles::SaveGif(const std::vector<GifFrame> &frames, const QString &relativePath) {
    QString error;
    const QByteArray bytes = EncodeGif(frames, &error);
    if (bytes.isEmpty()) {
        m_errors << relativePath + QStringLiteral(": ") + error;
        return;
    }
    WriteBytes(bytes, relativePath);
}

bool PictureFiles::WriteBytes(const QByteArray &bytes, const QString &relativePath) {
    const QString path = QDir(m_root).filePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and puts it in place in commit(), so a failed open or a
    // short write leaves an existing picture as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_errors << path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    m_written << relativePath;
    return true;
}

} // namespace tavello::skingen
