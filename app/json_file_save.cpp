#include "json_file_save.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <tuple>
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

// The files this process has already synced while they held what they hold
// now, by device and inode: a write in place changes the times, a save or
// any other replacement the inode, so a file whose status is as recorded
// needs no second sync (each one waits for the disk, a long stall on a
// busy one, and a rebuilt play list is saved unchanged again and again).
class SyncedFiles {
public:
    using Key = std::pair<dev_t, ino_t>;
    using Version = std::tuple<off_t, time_t, long, time_t, long>;

    static Version VersionOf(const struct stat &status) {
        return {status.st_size, status.st_mtim.tv_sec, status.st_mtim.tv_nsec,
                status.st_ctim.tv_sec, status.st_ctim.tv_nsec};
    }

    bool Unchanged(const struct stat &status) {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_files.find({status.st_dev, status.st_ino});
        return found != m_files.end() && found->second == VersionOf(status);
    }

    void Remember(const struct stat &status) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files[{status.st_dev, status.st_ino}] = VersionOf(status);
    }

private:
    std::mutex m_mutex;
    std::map<Key, Version> m_files;
};

// Never destroyed: a writer thread may still use it while the process
// ends.
SyncedFiles &Synced() {
    static SyncedFiles *files = new SyncedFiles;
    return *files;
}

// Makes the open file durable unless this process already did while it
// held what it holds now.
bool Sync(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return false;
    }
    if (Synced().Unchanged(status)) {
        return true;
    }
    if (::fsync(fd) != 0) {
        return false;
    }
    Synced().Remember(status);
    return true;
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
    if (!WriteWholeAndSync(file, content) || !CommitSynced(file)) {
        qDebug() << "cannot write" << path;
        return false;
    }
    return true;
}

bool WriteWholeAndSync(QSaveFile &file, const QByteArray &content) {
    return file.write(content) == content.size() && file.flush() && ::fsync(file.handle()) == 0;
}

bool CommitSynced(QSaveFile &file) {
    struct stat written {};
    const bool known = ::fstat(file.handle(), &written) == 0;
    if (!file.commit()) {
        return false;
    }
    // The renamed file as it is now (a rename may change its times), if it
    // is still the one written.
    struct stat placed {};
    if (known && ::stat(QFile::encodeName(file.fileName()).constData(), &placed) == 0 &&
        placed.st_dev == written.st_dev && placed.st_ino == written.st_ino) {
        Synced().Remember(placed);
    }
    return true;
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
    const bool saved = Holds(fd, content) && Sync(fd);
    ::close(fd);
    return saved;
}
