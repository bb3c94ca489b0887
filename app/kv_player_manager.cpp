// The settings singleton's life cycle: creation, the start-up sequence and
// what it saves and frees at the end.
#include "kv_player_manager.h"

#include "channel_list_index.h"
#include "play_list_file_writer.h"
#include "play_list_mutex.h"
#include "settings.h"

#include <QTranslator>

namespace {

KvPlayerManager *g_manager = nullptr;

} // namespace

KvPlayerManager *KvPlayerManager::GetInstance() {
    if (g_manager == nullptr) {
        g_manager = new KvPlayerManager;
    }
    return g_manager;
}

void KvPlayerManager::ReleaseInstance() {
    delete g_manager;
    g_manager = nullptr;
    Settings::close();
}

KvPlayerManager::KvPlayerManager()
    : translator_(std::make_unique<QTranslator>()),
      playListFiles_(std::make_unique<PlayListFileWriter>()) {}

void KvPlayerManager::Init(const PlayerLocations &locations) {
    locations_ = locations;
    InitPaths();
    LoadStyleSheets();
    LoadFonts();
    InitDatabasePath();
    OpenSettings();
    ReadSystemInfo();
    InitRegistryRoot();
    LoadOsdLanguage();
    BuildChannelLogoTable();
    BuildChannelOrderTable();
    CreateChnanelListDataBase();
    LoadChannelListNames();
}

// The play-list stores themselves are freed later, by the main window. The
// guide refresh thread still runs, so the stores are saved and the deleted
// list is emptied under PlayListMutex.
KvPlayerManager::~KvPlayerManager() {
    {
        PlayListLock lock;
        if (playListChanged_) {
            SaveCustomPlayList();
            SaveDeletePlayList();
        }
        ClearDeletePlayList();
    }
    playListFiles_.reset(); // writes what waits
    SaveChannelListNames();
    translator_.reset();
    FreeChnanelListDataBase();
}
