// KvPlayer: the play lists. The original list is rebuilt from the
// receiver's service list after every load, scan and service-information
// update; the custom list is brought in line with it; one of the two feeds
// the current play list. Every change of the lists is made with
// PlayListMutex held, because the guide refresh thread walks them.
#include "kv_player.h"

#include "guide/tv_guide_view.h"
#include "overlays/player/media_info_view.h"
#include "overlays/player/play_list.h"
#include "overlays/player/progress_view.h"
#include "scan/channel_sorting_view.h"
#include "scan/manual_search_view.h"

#include "kv_player_manager.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "play_list_view.h"
#include "si/channel_list.h"

#include <QDebug>

#include <cstring>

namespace {

constexpr enSerListType kOriginalServiceList = SER_LIST_ORIGINAL;
// How often the present events of the play list are refreshed.
constexpr int kPlayListRefreshMs = 5000;

// Gives the display record of an entry the channel number, logo name and
// name of its service record. A text the heap cannot supply stays null.
void FillDisplayRecord(PlaylistItemInfo *entry) {
    ChannelsItem *item = entry->pChannelsItem;
    if (!item) {
        return;
    }
    const dvb_service_t &record = *entry->pServiceInfo;
    const auto *name = reinterpret_cast<const char *>(record.m_pbServiceName);
    item->lcnData = record.m_dwLcn;
    ReplaceText(
        item->logPicData,
        CopyText(
            KvPlayerManager::GetInstance()->GetChannelLogoName(name, DVB_NAME_BYTES).toUtf8()));
    // The name bytes need not be terminated: at most 127 of them are kept.
    ReplaceText(item->channelsName, CopyText(name, DVB_NAME_BYTES - 1));
}

// A fresh entry for a copy of the record.
PlaylistItemInfo *NewEntry(const dvb_service_t &record) {
    PlaylistItemInfo *entry = NewPlaylistItem();
    *entry->pServiceInfo = record;
    FillDisplayRecord(entry);
    return entry;
}

// Releases every entry of a store from the last to the first and empties it.
void FreeStore(PlayListDataBase *store) {
    if (!store) {
        return;
    }
    for (int i = store->GetCount() - 1; i >= 0; --i) {
        store->DeleteNodeAndContent(i);
    }
    store->ClearNode();
}

} // namespace

void KvPlayer::CreateChannelList(int type) {
    {
        PlayListLock lock;
        m_playListRefreshTimer->stop();
        FreeOriginalList();

        const uint16_t n = CHANNEL_GetServiceCount(kOriginalServiceList);
        for (uint16_t i = 0; i < n; ++i) {
            dvb_service_t record{};
            if (CHANNEL_GetNextServiceInfoFromList(&record, i) != 0) {
                continue;
            }
            m_originalList->AddNode(NewEntry(record));
        }
        m_originalList->Sort(1);
        m_channelSortingView->ReloadOriginalList();

        const int c = m_customList->GetCount();
        switch (type) {
        case 0:
            if (c == 0 && n > 0 && !KvPlayerManager::GetInstance()->CustomPlayListRead()) {
                // A list without a custom order of its own (its files
                // missing, or kept aside as damaged) plays in the order of
                // the channel list, which the saves then keep as its own.
                SyncCustomList(4);
            } else if (c > 0 || n > 0) {
                SyncCustomList(0);
            } else {
                m_emptyListLoaded = true;
            }
            break;
        case 1:
            if (m_emptyListLoaded) {
                SyncCustomList(1);
                m_emptyListLoaded = false;
            } else {
                SyncCustomList(2);
            }
            break;
        case 2:
            SyncCustomList(4);
            m_currentIndex = 0;
            break;
        case 3:
            SyncCustomList(3);
            break;
        default:
            break;
        }
        ApplyChannelSortingLocked(m_activeChannelList);
    }
    m_playListRefreshTimer->start(kPlayListRefreshMs);
    PlayListRefreshTimerTimeOutSlot();
    LoadPlayListChannelListStatePro();
}

void KvPlayer::SyncCustomList(int mode) {
    AssertPlayListLocked("KvPlayer::SyncCustomList");
    switch (mode) {
    case 1:
    case 4:
        m_customList->ClearNode();
        for (int i = 0; i < m_originalList->GetCount(); ++i) {
            if (const PlaylistItemInfo *original = m_originalList->GetItemInfo(i)) {
                m_customList->AddNode(NewEntry(*original->pServiceInfo));
            }
        }
        if (mode == 1 && m_originalList->GetCount() > 0) {
            *m_currentEntry->pServiceInfo = *m_originalList->GetItemInfo(0)->pServiceInfo;
        }
        // A whole list again, made from the scan: the saves may write it.
        KvPlayerManager::GetInstance()->SetPlayListsHeld(true);
        break;
    case 2:
    case 3: {
        uint32_t frequency = 0;
        if (mode == 2) {
            unsigned int shown = 0;
            m_manualSearchView->GetFrequency(shown);
            frequency = shown;
        } else if (m_currentEntry && m_currentEntry->pServiceInfo) {
            frequency = m_currentEntry->pServiceInfo->m_stService.m_dwFrqn;
        } else {
            break;
        }
        QList<PlaylistItemInfo *> found;
        const uint16_t k = CHANNEL_GetServiceCountByFrequence(frequency, kOriginalServiceList);
        for (uint16_t i = 0; i < k; ++i) {
            dvb_service_t record{};
            if (CHANNEL_GetNextServiceInfoFromListByFreq(&record, frequency, i) != 0) {
                continue;
            }
            found.append(NewEntry(record));
        }
        QList<PlaylistItemInfo *> sorted;
        PlayListDataBase::SortByChannelOrder(found, sorted);
        QList<bool> marked;
        for (PlaylistItemInfo *entry : sorted) {
            const bool known =
                m_deletedList->ContainsService(entry) || m_customList->ContainsService(entry);
            marked.append(known);
            if (!known) {
                m_customList->AddNode(entry);
            }
        }
        ReconcileCustomListOnFrequency(m_customList, sorted, frequency);
        if (mode == 2 && !sorted.isEmpty()) {
            *m_currentEntry->pServiceInfo = *sorted.first()->pServiceInfo;
        }
        for (int i = sorted.size() - 1; i >= 0; --i) {
            if (marked[i]) {
                FreePlaylistItem(sorted[i]);
            }
        }
        break;
    }
    default:
        break;
    }
    m_channelSortingView->ReloadCustomList();
}

void KvPlayer::ReconcileCustomListOnFrequency(PlayListDataBase *customList,
                                              const QList<PlaylistItemInfo *> &newEntries,
                                              uint32_t frequency) {
    AssertPlayListLocked("KvPlayer::ReconcileCustomListOnFrequency");
    for (int i = customList->GetCount() - 1; i >= 0; --i) {
        PlaylistItemInfo *entry = customList->GetItemInfo(i);
        if (!entry || !entry->pServiceInfo ||
            entry->pServiceInfo->m_stService.m_dwFrqn != frequency) {
            continue;
        }
        ServiceKey &key = entry->pServiceInfo->m_stService;
        const dvb_service_t *match = nullptr;
        for (int j = newEntries.size() - 1; j >= 0 && !match; --j) {
            const dvb_service_t *candidate = newEntries[j]->pServiceInfo;
            if (candidate && candidate->m_stService.m_dwServiceId == key.m_dwServiceId &&
                candidate->m_stService.m_dwNetId == key.m_dwNetId) {
                match = candidate;
            }
        }
        if (!match) {
            customList->DeleteNodeAndContent(i);
            if (m_currentIndex >= i && m_currentIndex > 0) {
                --m_currentIndex;
            }
            continue;
        }
        // Copied first: the match may be this entry's own record.
        const dvb_service_t found = *match;
        if (ChannelsItem *item = entry->pChannelsItem) {
            const auto *name = reinterpret_cast<const char *>(found.m_pbServiceName);
            ReplaceText(item->channelsName, CopyText(name, DVB_NAME_BYTES - 1));
            ReplaceText(item->logPicData, CopyText(KvPlayerManager::GetInstance()
                                                       ->GetChannelLogoName(name, DVB_NAME_BYTES)
                                                       .toUtf8()));
            item->lcnData = found.m_dwLcn;
        }
        entry->pServiceInfo->m_dwLcn = found.m_dwLcn;
        key.m_dwTsId = found.m_stService.m_dwTsId;
        key.m_dwFrqn = found.m_stService.m_dwFrqn;
        key.m_bTunerType = found.m_stService.m_bTunerType;
    }
}

void KvPlayer::ApplyChannelSorting(int mode) {
    PlayListLock lock;
    ApplyChannelSortingLocked(mode);
}

void KvPlayer::ApplyChannelSortingLocked(int mode) {
    AssertPlayListLocked("KvPlayer::ApplyChannelSortingLocked");
    m_activeChannelList = mode;
    m_playList->SetSyncCustomList(mode);
    PlayListDataBase *source = mode == 0 ? m_originalList : m_customList;
    m_currentList->ClearNode();
    for (int i = 0; i < source->GetCount(); ++i) {
        m_currentList->AddNode(source->GetItemInfo(i));
    }
    m_playList->Reload();
    m_playList->listWidget->SetDragDropEnabled(mode != 0);
    const int n = m_currentList->GetCount();

    if (m_currentEntry) {
        const int found = m_currentList->IndexOfService(m_currentEntry);
        if (found >= 0) {
            m_currentIndex = found;
        }
        if (m_currentIndex > n - 1) {
            m_currentIndex = n - 1;
        } else if (m_currentIndex < 0) {
            m_currentIndex = 0;
        }
    }
    emit UpdateTvguidViewSig();
    m_playList->SetCurrentIndex(m_currentIndex);

    PlaylistItemInfo *entry = m_currentList->GetItemInfo(m_currentIndex);
    if (entry && m_currentEntry && entry->pServiceInfo) {
        *m_currentEntry->pServiceInfo = *entry->pServiceInfo;
    }
    m_switchingLocked = false;
    qDebug("change channel unlock!");
    // A switch that plays the entry shows it on the strips itself: its
    // guide lookup is not made twice.
    const bool shownBySwitch = m_stickState == 2 && SwitchShowingChannelInfo();
    if (entry && !shownBySwitch) {
        ShowChannelInfo(entry);
    }
    if (n == 0) {
        m_progressView->SetChannelInfo(nullptr);
        m_mediaInfoView->SetChannelInfo(nullptr);
        ForgetShownEventDetails();
    }
    KvPlayerManager::GetInstance()->SaveCustomPlayList();
    KvPlayerManager::GetInstance()->SaveDeletePlayList();
}

void KvPlayer::ClearChannelLists() {
    m_playListRefreshTimer->stop();
    m_tvGuideView->ClearAll();
    {
        PlayListLock lock;
        FreeCustomList();
        FreeOriginalList();
        FreeDeletedList();
        // Until the lists are loaded again or made anew, nothing built from
        // what is left replaces their files.
        KvPlayerManager::GetInstance()->SetPlayListsHeld(false);
        m_originalList->ClearNode();
        m_currentList->ClearNode();
        m_customList->ClearNode();
        m_playList->Clear();
        m_channelSortingView->ClearCustomList();
        m_channelSortingView->ClearOriginalList();
        m_progressView->SetChannelInfo(nullptr);
        m_mediaInfoView->SetChannelInfo(nullptr);
        ForgetShownEventDetails();
    }
}

void KvPlayer::ClearChannelListsAndSave() {
    if (m_playListChanged) {
        PlayListLock lock;
        KvPlayerManager::GetInstance()->SaveCustomPlayList();
        KvPlayerManager::GetInstance()->SaveDeletePlayList();
    }
    ClearChannelLists();
}

void KvPlayer::ChannelSortingCustomHaveChanageItem() {
    ForgetShownEventDetails();
    m_customListChanged = true;
    KvPlayerManager::GetInstance()->SetPlayListChanged(true);
}

void KvPlayer::PlayListHaveChanage() {
    // The rows moved under the current index: it follows the current
    // channel to its new row, so that the strips, the panels, the row
    // selected and the channel keys go on from that channel, and a restart
    // plays it again. The guide's channels take the new order when it is
    // shown next.
    ForgetShownEventDetails();
    {
        PlayListLock lock;
        int index = -1;
        SyncCurrentIndex(&index);
    }
    m_playList->SetCurrentIndex(m_currentIndex);
    if (m_currentIndex >= 0) {
        SaveCurrentPlayListIndex();
    }
    TvGuideViewNeedUpdate();
    m_playListChanged = true;
    KvPlayerManager::GetInstance()->SetPlayListChanged(true);
}

void KvPlayer::FreeOriginalList() {
    FreeStore(m_originalList);
}

void KvPlayer::FreeCustomList() {
    FreeStore(m_customList);
}

void KvPlayer::FreeDeletedList() {
    FreeStore(m_deletedList);
}
