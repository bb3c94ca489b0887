// The settings singleton's channel-list index file,
// "Configure/ChannelListName.json" in the data folder, and the current
// channel list that loading it restores.
#include "kv_player_manager.h"

#include "channel_list_index.h"
#include "channel_list_index_file.h"
#include "json_file_save.h"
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
    QFile file(IndexFilePath(GetDataPath()));
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug("open json file fail!");
        return;
    }
    ChnanelListDataBase *index = GetChnanelListDataBase();
    for (const QPair<QString, QString> &pair : ChannelListIndexPairs(file.readAll())) {
        index->Insert(pair.first, pair.second);
    }
    file.close();
    QSettings *store = Settings::settings();
    if (store != nullptr) {
        currentChannelList_ =
            store->value(QStringLiteral("CurrentChannelListConfig/CurrentChannelList")).toString();
    }
}

bool KvPlayerManager::SaveChannelListNames() {
    return SaveJsonFile(IndexFilePath(GetDataPath()),
                        ChannelListIndexFileContent(GetChnanelListDataBase()->GetMap()));
}
