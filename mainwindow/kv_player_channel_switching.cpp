// KvPlayer: channel switching. The window posts the key of the chosen entry
// to the zapper and, once per run, hands the video window to the playback
// graph; the switching lock keeps switches out while the receiver rebuilds
// its channel list; a tune ordered by the CA module is only followed.
#include "kv_player.h"

#include "video_window_request.h"

#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_up_media_view.h"
#include "overlays/ci_ca/finger_print_view.h"
#include "overlays/player/media_info_view.h"
#include "overlays/player/play_list.h"
#include "overlays/player/progress_view.h"
#include "overlays/player/video_render_view.h"

#include "graph/direct_show.h"
#include "graph/graph_api.h"
#include "graph/play_requests.h"
#include "kv_player_manager.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "si/si_monitor.h"
#include "si/zapper.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

// The same service for the switch: service id, original network id and
// frequency; the transport stream id and the tuner type take no part.
bool SameService(const ServiceKey &a, const ServiceKey &b) {
    return a.m_dwServiceId == b.m_dwServiceId && a.m_dwNetId == b.m_dwNetId &&
           a.m_dwFrqn == b.m_dwFrqn;
}

QByteArray ServiceNameBytes(const dvb_service_t &record) {
    const auto *name = reinterpret_cast<const char *>(record.m_pbServiceName);
    return QByteArray(name, static_cast<int>(strnlen(name, DVB_NAME_BYTES)));
}

// The audio, subtitle and teletext choice and pictures of the last
// service go.
void ResetStreamViews(MediaInfoView &mediaInfo, KvTeletextView &teletext, KvUpMediaView &subtitle) {
    mediaInfo.ResetEsButtons();
    teletext.ClearViewPort();
    subtitle.CloseTeleTextObject();
}

} // namespace

// A click on a play-list row switches to its channel.
void KvPlayer::PlaylistItemClicked(int index) {
    m_currentIndex = index;
    SwitchToChannel();
}

void KvPlayer::PlaylistItemDoubleClicked(int) {}

int KvPlayer::SwitchToChannel() {
    PlayListLock lock;
    return SwitchToChannelLocked();
}

int KvPlayer::SwitchToChannelLocked() {
    AssertPlayListLocked("KvPlayer::SwitchToChannelLocked");
    SwitchShowingChannelInfo();
    return 0;
}

bool KvPlayer::SwitchShowingChannelInfo() {
    AssertPlayListLocked("KvPlayer::SwitchShowingChannelInfo");
    const auto index = static_cast<unsigned int>(m_currentIndex);
    if (!m_playbackEnabled) {
        // The index may have moved without a switch: the panel's refresh
        // then shows another entry than its last fill.
        ForgetShownEventDetails();
        // The device-not-ready path: tune without decoding and say so.
        if (stackedWidget->currentWidget() != mediaView || m_initialViewShown) {
            return false;
        }
        if (const dvb_service_t *record = m_playList->GetServiceAt(index)) {
            ZAPPER_SendMsg(ZAPPER_CMD_SWITCH, &record->m_stService, sizeof(ServiceKey));
        }
        ShowStickNotReadyMessageBox();
        QTimer::singleShot(m_options.timings.deviceNotReadyMs, this,
                           &KvPlayer::HideStickNotReadyMessageBox);
        return false;
    }
    if (m_switchingLocked || m_manualSearchShown) {
        ForgetShownEventDetails();
        return false;
    }
    stackedWidget->setCurrentWidget(ViedeoWidget);
    // A switch re-arms the graph resets.
    m_graphResets = 0;

    if (g_videoWindowHandedOver == 0) {
        QRect region;
        CalVideoDisplayRegion(&region);
        if (DirectShow::Instance()) {
            if (m_aspectMode == 0) {
                SetVideoAspectRatio(0);
            } else if (m_aspectMode >= 1 && m_aspectMode <= 4) {
                SetVideoAspectRatio(1);
            }
        }
        m_videoRenderView->setMinimumSize(region.size());
        m_videoRenderView->setMaximumSize(region.size());
        // Marked handed over only once the request is on its way: a failed
        // allocation or post is tried again by the next switch.
        if (PostVideoWindowRequest(DECODER_CHANGE_VIDEO_HWD, m_videoRenderView->winId())) {
            g_videoWindowHandedOver = 1;
        }
        m_isPlaying = true;
    }

    m_fingerPrintView->StopDisplay();

    const dvb_service_t *record = m_playList->GetServiceAt(index);
    if (record) {
        ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &record->m_stService, sizeof(ServiceKey));
        m_isPlaying = true;
        qDebug().noquote() << "chanage to channel:" << ServiceNameBytes(*record);
    } else if (m_currentList->GetCount() == 0) {
        StopPlayback();
    }

    if (record && m_currentEntry && m_currentEntry->pServiceInfo &&
        !SameService(record->m_stService, m_currentEntry->pServiceInfo->m_stService)) {
        ResetStreamViews(*m_mediaInfoView, *m_teletextView, *m_subtitleView);
    }

    PlaylistItemInfo *entry = m_playList->GetItemAt(index);
    if (entry) {
        ShowChannelInfo(entry);
        if (m_currentEntry && m_currentEntry->pServiceInfo && entry->pServiceInfo) {
            *m_currentEntry->pServiceInfo = *entry->pServiceInfo;
        }
    }
    SaveCurrentPlayListIndex();
    HideMessageBox();
    return entry != nullptr;
}

void KvPlayer::ShowChannelInfo(PlaylistItemInfo *entry) {
    m_progressView->SetChannelInfo(entry);
    // The panel's fill queries the guide several times; for the service
    // playing, with the same texts and no news of the guide since, it would
    // find what the panel already shows (a rebuilt list switches to it
    // again).
    const int language = KvPlayerManager::GetInstance()->GetOsdLanguage();
    const bool playing =
        entry->pServiceInfo && m_currentEntry && m_currentEntry->pServiceInfo &&
        SameService(entry->pServiceInfo->m_stService, m_currentEntry->pServiceInfo->m_stService);
    if (playing && m_shownEventDetails.Matches(*entry, language)) {
        return;
    }
    m_mediaInfoView->SetChannelInfo(entry);
    m_shownEventDetails.Remember(*entry, language);
}

void KvPlayer::ForgetShownEventDetails() {
    m_shownEventDetails.Forget();
}

int KvPlayer::TuneWithoutDecoding() {
    const dvb_service_t *record =
        m_playList->GetServiceAt(static_cast<unsigned int>(m_currentIndex));
    if (!record) {
        return 0;
    }
    return ZAPPER_SendMsg(ZAPPER_CMD_SWITCH, &record->m_stService, sizeof(ServiceKey));
}

int KvPlayer::StopPlayback() {
    ResetStreamViews(*m_mediaInfoView, *m_teletextView, *m_subtitleView);
    m_isPlaying = false;
    return ZAPPER_SendMsg(ZAPPER_CMD_RESET, nullptr, 0);
}

int *KvPlayer::SyncCurrentIndex(int *out) {
    if (m_currentEntry && m_currentList) {
        m_currentIndex = m_currentList->IndexOfService(m_currentEntry);
    }
    *out = m_currentIndex;
    return out;
}

void KvPlayer::ChannelNeedUpdate() {
    m_switchingLocked = true;
    qDebug("change channel lock!");
    const uint8_t accept = 1;
    MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_UPDATE_CONFIRM, &accept, sizeof(accept));
}

void KvPlayer::ChannelUpdateSlot(int flag) {
    if (flag != 0) {
        CreateChannelList(3);
        return;
    }
    m_switchingLocked = false;
}

void KvPlayer::ForceTuneSlot(dvb_service_t *ser) {
    ForgetShownEventDetails();
    if (m_currentEntry && m_currentEntry->pServiceInfo && ser) {
        std::memset(m_currentEntry->pServiceInfo, 0, sizeof(dvb_service_t));
        std::memcpy(m_currentEntry->pServiceInfo, ser, sizeof(ServiceKey));
        const int found = m_currentList->IndexOfService(m_currentEntry);
        if (found >= 0) {
            m_currentIndex = found;
        }
        const int count = m_currentList->GetCount();
        if (m_currentIndex > count - 1) {
            m_currentIndex = count - 1;
        } else if (m_currentIndex < 0) {
            m_currentIndex = 0;
        }
    }
    m_playList->SetCurrentIndex(m_currentIndex);
}
