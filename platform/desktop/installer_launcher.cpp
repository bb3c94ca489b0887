/*
 * Builds a pkexec command line, spawns it and hands back an object that polls the child without
 * blocking. A launcher set for tests takes the place of that whole path; it lives in a global
 * behind a mutex.
 */
#include "installer_launcher.h"

#include <QFile>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

extern char **environ;

namespace tavello::desktop {

namespace {

std::mutex g_launcherMutex;
ElevatedLauncher g_launcher;

// pkexec as a child of this process. It is never killed or waited for on
// destruction: the installer it runs ends the player itself.
class PkexecStart : public ElevatedStart {
public:
    explicit PkexecStart(pid_t pid) : pid_(pid) {}

    bool Failed() override {
        // waitpid gives 0 while the child runs and its pid once it has ended. That outcome is
        // kept, since afterwards the pid no longer belongs to this child and may be given to
        // another process.
        if (!ended_) {
            int status = 0;
            pid_t result = 0;
            do {
                result = ::waitpid(pid_, &status, WNOHANG);
            } while (result < 0 && errno == EINTR);
            if (result == pid_) {
                ended_ = true;
                failed_ = WIFEXITED(status) && (WEXITSTATUS(status) == kPkexecDismissed ||
                                                WEXITSTATUS(status) == kPkexecNotAuthorised);
            }
        }
        return failed_;
    }

private:
    const pid_t pid_;
    bool ended_ = false;
    bool failed_ = false;
};

std::unique_ptr<ElevatedStart> StartPkexec(const QString &path, const QStringList &arguments) {
    std::vector<std::string> words{"pkexec", QFile::encodeName(path).toStdString()};
    for (const QString &argument : arguments) {
        words.push_back(QFile::encodeName(argument).toStdString());
    }
    std::vector<char *> argv;
    // argv points into the strings, so words must be complete before this loop; growing it later
    // could move them.
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, "pkexec", nullptr, nullptr, argv.data(), environ) != 0) {
        return nullptr;
    }
    return std::make_unique<PkexecStart>(pid);
}

} // namespace

std::unique_ptr<ElevatedStart> StartElevated(const QString &path, const QStringList &arguments) {
    ElevatedLauncher launcher;
    {
        // Copied out under the lock and called after it, so a launcher may itself call
        // SetElevatedLauncherForTests without a deadlock.
        std::lock_guard<std::mutex> lock(g_launcherMutex);
        launcher = g_launcher;
    }
    if (launcher) {
        return launcher(path, arguments);
    }
    return StartPkexec(path, arguments);
}

void SetElevatedLauncherForTests(ElevatedLauncher launcher) {
    std::lock_guard<std::mutex> lock(g_launcherMutex);
    g_launcher = std::move(launcher);
}

} // namespace tavello::desktop
