// The settings singleton's custom and deleted play-list files, in the folder
// of the current channel list: the deleted list belongs to that list's
// custom list, so both are written and read there.
#include "kv_player_manager.h"

#include "custom_play_list_files.h"
#include "damaged_file_aside.h"
#include "play_list_file_format.h"
#include "play_list_file_writer.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"

#include <QDebug>
#include <QDir>
#include <QFile>

namespace {

// The name is joined straight onto the result of ChannelListFolder, which supplies the "/" between
// them.
const QString kDeletePlayList = QStringLiteral("DeletePlayList.json");

// The current channel list's folder with "/" separators and a final "/";
// empty, with a debug line, when no channel list is current. A relative
// folder counts as none: nothing is written relative to the working
// folder.
QString ChannelListFolder(const QString &current, const char *step) {
    // Converted first, so the test for a final "/" needs to know one separator only. On Windows
    // "C:\Lists\A" becomes "C:/Lists/A" here and leaves as "C:/Lists/A/".
    QString folder = QDir::fromNativeSeparators(current);
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        qDebug("%s: no channel list is current", step);
        return QString();
    }
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

// Gathers the pointers the store hands out, in store order. The callers turn them into file
// content at once, while they hold the play-list lock.
QList<PlaylistItemInfo *> EntriesOf(PlayListDataBase *store) {
    QList<PlaylistItemInfo *> entries;
    for (int i = 0; i < store->GetCount(); ++i) {
        entries.append(store->GetItemInfo(i));
    }
    return entries;
}

// Adds behind whatever the store already holds, in list order; nothing is cleared first, so
// loading twice into a filled store would append the entries again.
void AppendEntries(PlayListDataBase *store, const QList<PlaylistItemInfo *> &entries) {
    for (PlaylistItemInfo *entry : entries) {
        store->AddNode(entry);
    }
}

void KeepDeletedListAside(const QString &path, const QString &damage) {
    KeepDamagedFileAside(path, QStringLiteral("list of the channels taken out"), damage,
                         QStringLiteral("no channel is taken out of the custom order"));
}

} // namespace

// Guards both saves. Without it, a save made while the stores do not hold the lists would replace
// the files with whatever the stores contain at that moment.
bool KvPlayerManager::MayWritePlayLists(const char *step) const {
    if (!playListsHeld_) {
        qDebug("%s: the play lists are not loaded; the files stay", step);
    }
    return playListsHeld_;
}

// The caller must hold the play-list lock, since the entries are read from the shared store. With
// the lists not held or no usable folder, the files on disk stay as they are.
void KvPlayerManager::SaveCustomPlayList() {
    AssertPlayListLocked("KvPlayerManager::SaveCustomPlayList");
    if (!MayWritePlayLists("SaveCustomPlayList")) {
        return;
    }
    const QString folder = ChannelListFolder(currentChannelList_, "SaveCustomPlayList");
    if (folder.isEmpty()) {
        return;
    }
    // Both parts come from one reading of the store and are handed over in one call, so the pair
    // describes the same list.
    const CustomPlayListContent content =
        CustomPlayListFileContent(EntriesOf(GetCustomPlayListDataBase()));
    playListFiles_->SaveCustomPair(folder, content.json, content.data);
}

void KvPlayerManager::LoadCustomPlayList() {
    AssertPlayListLocked("KvPlayerManager::LoadCustomPlayList");
    const QString folder = ChannelListFolder(currentChannelList_, "LoadCustomPlayList");
    QByteArray json;
    QByteArray data;
    // A save handed over earlier may still be under way; reading before it ends could give the old
    // pair.
    WaitForPlayListFiles();
    // Set anew by each load, so an earlier success never lingers. An empty folder ends the test
    // before any file is read, and any result but Read gives false and leaves the store untouched.
    customPlayListRead_ =
        !folder.isEmpty() && ReadCustomPlayListFiles(folder, &json, &data) == CustomPairRead::Read;
    if (customPlayListRead_) {
        AppendEntries(GetCustomPlayListDataBase(), CustomPlayListEntries(json, data));
    }
}

bool KvPlayerManager::CustomPlayListRead() const {
    return customPlayListRead_;
}

// Follows the same guards as SaveCustomPlayList, but writes a single JSON file instead of a pair.
void KvPlayerManager::SaveDeletePlayList() {
    AssertPlayListLocked("KvPlayerManager::SaveDeletePlayList");
    if (!MayWritePlayLists("SaveDeletePlayList")) {
        return;
    }
    const QString folder = ChannelListFolder(currentChannelList_, "SaveDeletePlayList");
    if (folder.isEmpty()) {
        return;
    }
    playListFiles_->SaveJson(folder + kDeletePlayList,
                             DeletePlayListFileContent(EntriesOf(GetDeletedPlayListDataBase())));
}

void KvPlayerManager::WaitForPlayListFiles() {
    playListFiles_->WaitUntilWritten();
}

void KvPlayerManager::LoadDeletePlayList() {
    AssertPlayListLocked("KvPlayerManager::LoadDeletePlayList");
    const QString folder = ChannelListFolder(currentChannelList_, "LoadDeletePlayList");
    if (folder.isEmpty()) {
        return;
    }
    WaitForPlayListFiles();
    const QString path = folder + kDeletePlayList;
    QFile file(path);
    // A missing file is the normal case of a list with nothing deleted and ends quietly. A file
    // that exists but cannot be opened is set aside as damaged.
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug("open json file fail!");
        if (QFile::exists(path)) {
            KeepDeletedListAside(path, QStringLiteral("it cannot be read"));
        }
        return;
    }
    const QByteArray json = file.readAll();
    // An empty damage text means the content is usable. Otherwise the text is passed on as the
    // reason, and the store gains no entries.
    const QString damage = PlayListFileDamage(json);
    if (!damage.isEmpty()) {
        KeepDeletedListAside(path, damage);
        return;
    }
    AppendEntries(GetDeletedPlayListDataBase(), DeletePlayListEntries(json));
}
