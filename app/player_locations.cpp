#include "player_locations.h"

#include "dmi_system_info.h"
#include "registry_store.h"

#include <QCoreApplication>
#include <QStandardPaths>

PlayerLocations PlayerLocations::Standard() {
    PlayerLocations locations;
    locations.dataFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    locations.applicationFolder = QCoreApplication::applicationDirPath();
    locations.registryFile = tavello::desktop::RegistryStore::DefaultFile();
    locations.dmiFolder = QString::fromUtf8(tavello::desktop::kDmiFolder);
    return locations;
}
