#include "single_instance.h"

#include <QDebug>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int g_lockFile = -1;

} // namespace

bool CheckSingleInstance(const QString &applicationName) {
    if (g_lockFile >= 0) {
        return true;
    }
    const QString path = QDir(QDir::tempPath())
                             .filePath(QStringLiteral("MarvendelSingleApplication_%1_%2")
                                           .arg(applicationName)
                                           .arg(getuid()));
    const int file = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) {
        qDebug().noquote() << QStringLiteral("single-instance guard: %1: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            qDebug().noquote() << QStringLiteral("single-instance guard: %1: %2")
                                      .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        close(file);
        return false;
    }
    g_lockFile = file;
    return true;
}

void ReleaseSingleInstance() {
    if (g_lockFile >= 0) {
        close(g_lockFile);
        g_lockFile = -1;
    }
}
