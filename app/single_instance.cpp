/*
 * Keeps a second copy of the program from running by taking a non-blocking flock on a file in the
 * temporary folder. The file name is put together from the application name, the user id and the
 * session's display, and the locked descriptor stays in one process-wide variable until it is
 * released. On Wayland the application object must exist before the check, because the platform
 * name that picks the display variable is empty until then.
 */
#include "single_instance.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The descriptor that holds the lock, or -1 while this process holds none.
int g_lockFile = -1;

// The desktop session's display: the X display without its screen number
// (":1.0" and ":1" are one session), or the Wayland display on Wayland;
// empty when there is none. Characters a file name cannot hold become "_".
QString SessionDisplay() {
    const bool wayland = QGuiApplication::platformName() == QLatin1String("wayland");
    QString display = qEnvironmentVariable(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
    const int colon = display.lastIndexOf(QLatin1Char(':'));
    // A dot counts only behind the last colon, so a host name keeps its dots: "my.host:1.0"
    // becomes "my.host:1", and "my.host:1" stays whole.
    const int dot = display.lastIndexOf(QLatin1Char('.'));
    if (!wayland && colon >= 0 && dot > colon) {
        display.truncate(dot);
    }
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    return display;
}

} // namespace

bool CheckSingleInstance(const QString &applicationName) {
    if (g_lockFile >= 0) {
        return true;
    }
    QString key =
        QStringLiteral("MarvendelSingleApplication_%1_%2").arg(applicationName).arg(getuid());
    const QString display = SessionDisplay();
    if (!display.isEmpty()) {
        key += QLatin1Char('_') + display;
    }
    const QString path = QDir(QDir::tempPath()).filePath(key);
    // A flock belongs to the open file and is shared by inherited descriptors; without O_CLOEXEC a
    // program started from here could hold the lock after this process ends.
    const int file = open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file < 0) {
        qDebug().noquote() << QStringLiteral("single-instance guard: %1: %2")
                                  .arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    if (flock(file, LOCK_EX | LOCK_NB) != 0) {
        // EWOULDBLOCK is the ordinary case of a running instance and is not logged.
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
