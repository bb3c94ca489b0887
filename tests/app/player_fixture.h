// The settings singleton initialised on folders of a test's own: data
// folder, registry file and DMI folder in a temporary folder; the
// application folder the build filled (or one the test made).
#ifndef TAVELLO_TESTS_APP_PLAYER_FIXTURE_H
#define TAVELLO_TESTS_APP_PLAYER_FIXTURE_H

#include "kv_player_manager.h"
#include "player_locations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tavello::test {

class PlayerFixture {
public:
    explicit PlayerFixture(const QString &applicationFolder = QStringLiteral(TAVELLO_APP_DIR)) {
        locations.dataFolder = folder.filePath(QStringLiteral("data/tavello-tv-player"));
        locations.applicationFolder = applicationFolder;
        locations.registryFile = folder.filePath(QStringLiteral("config/registry.ini"));
        locations.dmiFolder = folder.filePath(QStringLiteral("dmi"));
    }
    ~PlayerFixture() { KvPlayerManager::ReleaseInstance(); }

    // A fresh singleton, initialised; any earlier one is released first.
    KvPlayerManager *Init() {
        KvPlayerManager::ReleaseInstance();
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        manager->Init(locations);
        return manager;
    }

    QString DataFile(const QString &name) const {
        return QDir(locations.dataFolder).filePath(name);
    }

    // Writes a file below the temporary folder, making its folders.
    bool Write(const QString &path, const QByteArray &content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(content) == content.size();
    }

    QTemporaryDir folder;
    PlayerLocations locations;
};

} // namespace tavello::test

#endif
