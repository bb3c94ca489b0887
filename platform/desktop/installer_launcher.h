// Starts an installer program with administrator rights through pkexec.
// The installer runs attached, as a child of the player: the player learns
// whether the user dismissed the authentication or was not authorised, and
// the installer outlives the player, which it closes and starts again.
// See docs/decisions/0027-installer-through-pkexec.md.
#ifndef TAVELLO_PLATFORM_DESKTOP_INSTALLER_LAUNCHER_H
#define TAVELLO_PLATFORM_DESKTOP_INSTALLER_LAUNCHER_H

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace tavello::desktop {

// One elevated start that is under way.
class ElevatedStart {
public:
    virtual ~ElevatedStart() = default;
    // Whether the start has failed by now: pkexec ended with 126 (the user
    // dismissed the authentication) or 127 (not authorised, or the program
    // could not be run). Any other end, or none yet, is no failure.
    virtual bool Failed() = 0;
};

// Exit codes of pkexec that mean the program was never started.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorised = 127;

// Starts path with arguments through pkexec, without waiting. Null when
// pkexec itself could not be started. Dropping the result neither stops nor
// waits for the installer.
std::unique_ptr<ElevatedStart> StartElevated(const QString &path, const QStringList &arguments);

// For tests: what StartElevated does from now on instead of running pkexec;
// an empty function brings pkexec back.
using ElevatedLauncher = std::function<std::unique_ptr<ElevatedStart>(
    const QString &path, const QStringList &arguments)>;
void SetElevatedLauncherForTests(ElevatedLauncher launcher);

} // namespace tavello::desktop

#endif
