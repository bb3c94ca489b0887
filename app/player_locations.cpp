/*
 * Fills the set of places in one of two ways: from Qt and the desktop support code for a normal
 * run, or from a given folder for a run of its own. Both only put paths together; no folder is
 * created here.
 */
#include "player_locations.h"

#include "dmi_system_info.h"
#include "registry_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

PlayerLocations PlayerLocations::Standard() {
    PlayerLocations locations;
    locations.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    locations.applicationFolder = QCoreApplication::applicationDirPath();
    locations.registryFile = tavello::desktop::RegistryStore::DefaultFile();
    locations.dmiFolder = QString::fromUtf8(tavello::desktop::kDmiFolder);
    return locations;
}

PlayerLocations PlayerLocations::InRunFolder(const QString &runFolder,
                                             const QString &applicationFolder) {
    // filePath joins names without looking at the disk, so a relative runFolder gives relative
    // places.
    const QDir run(runFolder);
    PlayerLocations locations;
    locations.dataFolder = run.filePath(QStringLiteral("data"));
    locations.applicationFolder = applicationFolder;
    locations.registryFile = run.filePath(QStringLiteral("registry.ini"));
    locations.dmiFolder = run.filePath(QStringLiteral("dmi"));
    return locations;
}
