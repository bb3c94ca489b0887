// KvPlayer: the guide's slots. The clicks of the TV guide and the programme
// search open the event details over the video area; the details' Back and
// Watch switch to the event's channel; the receiver's guide and date changes
// refresh the play list's present events and reload a shown guide.
//
// The display texts of a play-list entry are replaced by the guide refresh
// thread; they are copied under PlayListMutex. The details view takes the
// lock itself for what it reads of the entry, so the lock is let go before
// it is called. The guide cache and the search results belong to their
// views on this thread; the search results' texts stay the result list's
// own until its next click.
#include "kv_player.h"

#include "guide/tv_guide_view.h"
#include "overlays/player/play_list.h"
#include "scan/channel_detailed_info_view.h"

#include "channel_display_texts.h"
#include "epg_programs_list_data_base.h"
#include "play_list_mutex.h"
#include "refresh_epg_date_thread.h"

namespace {

// What the details show of a display record before the view adds the
// guide's texts.
struct DetailTexts {
    QString logo;
    QString time;
    QString name;
};

DetailTexts ReadDetailTexts(const ChannelsItem &record) {
    DetailTexts texts;
    texts.logo = ChannelLogoText(&record, QString::fromLatin1(kDefaultListLogo));
    texts.time = TimeRangeText(record.startTimeChr, record.endTimeChr);
    texts.name = QString::fromUtf8(record.eventName);
    return texts;
}

bool HasIds(const dvb_service_t *record, uint16_t netId, uint16_t tsId, uint16_t serviceId) {
    return record != nullptr && record->m_stService.m_dwNetId == netId &&
           record->m_stService.m_dwTsId == tsId && record->m_stService.m_dwServiceId == serviceId;
}

} // namespace

void KvPlayer::TvGuideNowIconlistItemClickedSlot(int index) {
    PlaylistItemInfo *entry = m_tvGuideView->GetPlayListItem(static_cast<unsigned int>(index));
    if (entry == nullptr || entry->pChannelsItem == nullptr) {
        return;
    }
    DetailTexts texts;
    {
        PlayListLock lock;
        texts = ReadDetailTexts(*entry->pChannelsItem);
    }
    HideChannelDetailedInfoView();
    m_channelDetailsView->SetChannelLogo(texts.logo);
    m_channelDetailsView->SetTimeText(texts.time);
    m_channelDetailsView->SetNameText(texts.name);
    m_channelDetailsView->ShowNowEvent(entry);
    m_channelDetailsView->SetPlayListIndex(index);
    ShowChannelDetailedInfoView();
}

void KvPlayer::TvGuideProgramslistItemClickedSlot(int channelIndex, int year, int month, int day,
                                                  int week, int eventIndex) {
    EpgServiceEntry *service = m_tvGuideView->GetEpgService(channelIndex);
    if (service == nullptr || service->pChannelsItem == nullptr) {
        return;
    }
    const QString logo =
        ChannelLogoText(service->pChannelsItem, QString::fromLatin1(kDefaultListLogo));
    HideChannelDetailedInfoView();
    m_channelDetailsView->SetChannelLogo(logo);
    m_channelDetailsView->ShowGuideEvent(service, year, month, day, week, eventIndex);
    m_channelDetailsView->SetPlayListIndex(channelIndex);
    ShowChannelDetailedInfoView();
}

void KvPlayer::TvGuideProgramslistTimeSlotChangedSlot(int, int, int, int, int, int) {}

void KvPlayer::SearchViewTvShowsItemClickedSlot(dvb_service_t *service, pChannelsItem item) {
    if (service == nullptr || item == nullptr) {
        return;
    }
    // The search result hands over the programme's service key only.
    const ServiceKey key = *reinterpret_cast<const ServiceKey *>(service);
    const DetailTexts texts = ReadDetailTexts(*item);
    int index = -1;
    const int count = m_playList->GetCount();
    for (int i = 0; i < count; ++i) {
        if (HasIds(m_playList->GetServiceAt(static_cast<unsigned int>(i)), key.m_dwNetId,
                   key.m_dwTsId, key.m_dwServiceId)) {
            index = i;
        }
    }
    HideChannelDetailedInfoView();
    m_channelDetailsView->SetChannelLogo(texts.logo);
    m_channelDetailsView->SetTimeText(texts.time);
    m_channelDetailsView->SetNameText(texts.name);
    m_channelDetailsView->ShowSearchEvent(key, item);
    m_channelDetailsView->SetPlayListIndex(index);
    ShowChannelDetailedInfoView();
}

void KvPlayer::ChannelDetailedInfoViewBackBtClickedSlot() {
    HideChannelDetailedInfoView();
}

void KvPlayer::ChannelDetailedInfoViewWatchBtClickedSlot() {
    const int index = m_channelDetailsView->GetPlayListIndex();
    HideChannelDetailedInfoView();
    HideChildrenWindow();
    // A programme whose channel is not in the play list switches nothing
    // and leaves the current channel where it is.
    if (m_playList->GetServiceAt(static_cast<unsigned int>(index)) == nullptr) {
        return;
    }
    m_currentIndex = index;
    m_playList->SetCurrentIndex(m_currentIndex);
    SwitchToChannel();
}

void KvPlayer::ChannelDetailedInfoViewWatchBtClickedSlotPro(unsigned int netId, unsigned int tsId,
                                                            unsigned int serviceId) {
    HideChannelDetailedInfoView();
    SearchViewChannelsListItemClickedSlot(static_cast<short>(netId), static_cast<short>(tsId),
                                          static_cast<short>(serviceId));
}

// Every entry with these ids is switched to in turn, so the last one (the
// same service on a later frequency) stays.
void KvPlayer::SearchViewChannelsListItemClickedSlot(short netId, short tsId, short serviceId) {
    const int count = m_playList->GetCount();
    for (int i = 0; i < count; ++i) {
        if (!HasIds(m_playList->GetServiceAt(static_cast<unsigned int>(i)),
                    static_cast<uint16_t>(netId), static_cast<uint16_t>(tsId),
                    static_cast<uint16_t>(serviceId))) {
            continue;
        }
        HideChildrenWindow();
        m_currentIndex = i;
        m_playList->SetCurrentIndex(m_currentIndex);
        SwitchToChannel();
    }
}

void KvPlayer::MediaInfoViewLogoLabelClickedSlot() {
    HideMediaInfoView();
    ShowPlayerListView();
}

// The guide's news from the receiver: the present events of the play list
// are refreshed by the guide refresh thread, a shown guide reloads its pages.

void KvPlayer::PlayListRefreshTimerTimeOutSlot() {
    m_epgRefreshThread->RequestRefresh(0, 0, 0);
}

void KvPlayer::EpgEventInfoChangeSlot(EPG_EventChangeInfo_t *eventChangeInfo, int type) {
    if (!eventChangeInfo) {
        return;
    }
    // The controller reuses its buffer: copied on entry.
    const EPG_EventChangeInfo_t info = *eventChangeInfo;
    // What the media information panel looked up may have changed.
    ForgetShownEventDetails();
    if (type == EPG_CHANGE_PRESENT_FOLLOWING) {
        m_epgRefreshThread->RequestRefresh(info.m_wOnId, info.m_wTsId, info.m_wServiceId);
    } else if (type == EPG_CHANGE_SCHEDULE && m_tvGuideShown) {
        m_tvGuideView->ReloadDays(info);
    }
}

void KvPlayer::EpgDateTimeChangeSlot() {
    ForgetShownEventDetails();
    m_epgRefreshThread->RequestRefresh(0, 0, 0);
    if (m_tvGuideShown) {
        m_tvGuideView->ReloadProgramsPage();
    } else {
        m_tvGuideNeedsUpdate = true;
    }
}
