// The settings singleton's channel-list index file,
// "Configure/ChannelListName.json" in the data folder, and the current
// channel list that loading it restores.
#include "kv_player_manager.h"

#include "channel_list_index.h"
#include "channel_list_index_file.h"
#include "damaged_file_aside.h"
#include "json_file_save.h"
#include "saved_list_folders.h"
#include "settings.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

// The index file's path; its folder "Configure" is made when missing.
QString IndexFilePath(const QString &dataPath) {
    const QString dataFolder = QDir::fromNativeSeparators(dataPath);
    QDir(dataFolder).mkdir(QStringLiteral("Configure"));
    return dataFolder + QStringLiteral("Configure/ChannelListName.json");
}

} // namespace

void KvPlayerManager::LoadChannelListNames() {
    const QString path = IndexFilePath(GetDataPath());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug("open json file fail!");
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    ChnanelListDataBase *index = GetChnanelListDataBase();
    const QString lists = GetChannelListPath();
    const QString damage = ChannelListIndexDamage(content);
    if (damage.isEmpty()) {
        // Paths stored under an earlier place of the data folder lead to
        // the same lists below the current one.
        for (const QPair<QString, QString> &pair : ChannelListIndexPairs(content)) {
            index->Insert(pair.first, FoundListFolder(pair.second, lists));
        }
    } else {
        // Nothing that came from the failed read is written back: the
        // file is kept aside and the index is made anew from the folders.
        const QMap<QString, QString> rebuilt =
            RebuiltChannelListIndex(ChannelListIndexReadablePairs(content), lists);
        for (auto it = rebuilt.cbegin(); it != rebuilt.cend(); ++it) {
            index->Insert(it.key(), it.value());
        }
        const QString kept = KeepDamagedFileAside(
            path, QStringLiteral("channel-list index"), damage,
            QStringLiteral("made anew from the %1 list folders on disk").arg(rebuilt.size()));
        if (!kept.isEmpty()) {
            SaveChannelListNames();
        }
    }
    QSettings *store = Settings::settings();
    const QString stored =
        store == nullptr
            ? QString()
            : store->value(QStringLiteral("CurrentChannelListConfig/CurrentChannelList"))
                  .toString();
    // When the settings no longer name a list that loads (gone, or its
    // file damaged), the newest saved list that loads is the one in use.
    currentChannelList_ = ChannelListToUse(FoundListFolder(stored, lists), lists);
}

bool KvPlayerManager::SaveChannelListNames() {
    return SaveJsonFile(IndexFilePath(GetDataPath()),
                        ChannelListIndexFileContent(GetChnanelListDataBase()->GetMap()));
}
