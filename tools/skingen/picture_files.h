// Writes the generated pictures below the application folder, making the
// folders on the way, and remembers which files were written.
#ifndef TAVELLO_TOOLS_SKINGEN_PICTURE_FILES_H
#define TAVELLO_TOOLS_SKINGEN_PICTURE_FILES_H

#include "gif_writer.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavello::skingen {

class PictureFiles {
public:
    explicit PictureFiles(const QString &root) : m_root(root) {}

    // Writes the picture as root/relativePath in the format of the file
    // name's suffix (PNG or ICO). A failure is kept for Errors().
    void Save(const QImage &image, const QString &relativePath);

    // Writes the animation as root/relativePath (a GIF file).
    void SaveGif(const std::vector<GifFrame> &frames, const QString &relativePath);

    const QStringList &Written() const { return m_written; }
    const QStringList &Errors() const { return m_errors; }

private:
    bool WriteBytes(const QByteArray &bytes, const QString &relativePath);

    QString m_root;
    QStringList m_written;
    QStringList m_errors;
};

} // namespace tavello::skingen

#endif
