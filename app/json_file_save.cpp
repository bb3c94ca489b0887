#include "json_file_save.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether the open file holds exactly the content, read from its start.
bool Holds(int fd, const QByteArray &content) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_size != static_cast<off_t>(content.size())) {
        return false;
    }
    QByteArray held(content.size(), Qt::Uninitialized);
    qint64 done = 0;
    while (done < held.size()) {
        const ssize_t read =
            ::read(fd, held.data() + done, static_cast<size_t>(held.size() - done));
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            return false;
        }
        done += read;
    }
    return held == content;
}

// What a save needs before it writes: QSaveFile refuses an old file that
// access() calls not writable, and the temporary file is made in the
// folder with the thread's effective rights.
bool SaveCouldReplace(const QString &path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0 &&
           ::faccessat(AT_FDCWD, QFile::encodeName(QFileInfo(path).path()).constData(), W_OK | X_OK,
                       AT_EACCESS) == 0;
}

} // namespace

bool SaveJsonFile(const QString &path, const QByteArray &content) {
    if (AlreadySaved(path, content)) {
        return true;
    }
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

bool AlreadySaved(const QString &path, const QByteArray &content) {
    if (!SaveCouldReplace(path)) {
        return false;
    }
    // Not blocking on a pipe put in the file's place, not following a link.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool saved = Holds(fd, content) && ::fsync(fd) == 0;
    ::close(fd);
    return saved;
}
