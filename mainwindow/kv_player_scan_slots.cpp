// KvPlayer: the channel search commands of the start screen and of the
// automatic-scan view, and the search task's progress handed to whichever
// screen runs the search; at 100 % the lists are built.
#include "kv_player.h"

#include "video_window_request.h"

#include "scan/auto_search_view.h"
#include "scan/manual_search_view.h"
#include "start/initial_view.h"

#include "graph/play_requests.h"
#include "si/search.h"
#include "si/zapper.h"

namespace {

// The fields of the search task's progress record that the window reads.
struct ProgressFields {
    uint8_t state;
    uint8_t percent;
    uint32_t frequency;
    uint16_t tvCount;
    uint16_t radioCount;
};

// The controller marks progress records 1 and the final record 2.
constexpr uint8_t kProgressRecord = 1;

ProgressFields ReadProgress(const SearchProgressInfo_t &info) {
    return {info.m_bSearchState, info.m_bPercent, info.m_dwSearchFrqn, info.m_wTvCount,
            info.m_wRadioCount};
}

} // namespace

void KvPlayer::StartAutoSearchPro() {
    SEARCH_SendCmd(SEARCH_CMD_AUTO_LOCK, nullptr, 0);
    m_foundCount = 0;
    m_startScreenSearchRuns = true;
    m_startScreenSearchLast = true;
    ClearChannelLists();
    StopPlayback();
}

void KvPlayer::CancelAutoSearchPro() {
    m_startScreenSearchRuns = false;
    SEARCH_SendCmd(SEARCH_CMD_CANCEL_TO_INIT, nullptr, 0);
    ZAPPER_SendMsg(ZAPPER_CMD_RESET, nullptr, 0);
}

void KvPlayer::AutoSearchSearchBtClicked() {
    SEARCH_SendCmd(SEARCH_CMD_AUTO_LOCK, nullptr, 0);
    m_scanFromAutoSearch = true;
    m_startScreenSearchLast = false;
    m_autoSearchRunning = true;
    m_autoSearchTotals.Clear();
    ClearChannelListsAndSave();
    StopPlayback();
}

void KvPlayer::AutoSearchScanAgainBtClicked() {
    SEARCH_SendCmd(SEARCH_CMD_AUTO_LOCK, nullptr, 0);
    m_startScreenSearchLast = false;
    m_autoSearchTotals.Clear();
    m_autoSearchView->SetSearchState(2);
    ClearChannelListsAndSave();
}

void KvPlayer::AutoSearchCancelBtclicked() {
    SEARCH_SendCmd(SEARCH_CMD_CANCEL_TO_INIT, nullptr, 0);
    ZAPPER_SendMsg(ZAPPER_CMD_RESET, nullptr, 0);
}

void KvPlayer::AutoSearchNoBtclicked() {
    SEARCH_SendCmd(SEARCH_CMD_CONTINUE, nullptr, 0);
    m_autoSearchView->SetSearchState(2);
}

void KvPlayer::AutoSearchYesBtClicked() {
    CreateChannelList(2);
    m_autoSearchView->SetSearchState(4);
    PostVideoWindowRequest(DECODER_CHANGE_VIDEO_HWD, m_autoSearchView->mediaView->winId());
    if (m_autoSearchShown) {
        m_autoSearchUpdateTimer.start(m_options.timings.autoSearchUpdateMs);
    }
}

void KvPlayer::SearchProgressChangedSlot(SearchProgressInfo_t *info) {
    if (!info) {
        return;
    }
    const ProgressFields p = ReadProgress(*info);
    if (p.state != kProgressRecord || p.percent > 100) {
        return;
    }
    if ((m_initialViewShown || m_startScreenSearchLast) && !m_startScreenSearchRuns) {
        // See docs/decisions/0015-scan-records-after-cancel-dropped.md.
        // Queued before a Cancel (or the stick's loss) ended the search:
        // the page keeps what the Cancel left, and once the start screen
        // has gone (a search from the menu or the no-signal page), the
        // lists are the current list's, reloaded, not the cut-short
        // search's.
        return;
    }
    if (m_initialViewShown) {
        m_foundCount += p.tvCount;
        m_initialView->SetFoundChannelCount(static_cast<int>(m_foundCount));
        m_initialView->SetSearchProgress(p.percent);
        m_initialView->AddFoundChannels(info);
    } else if (m_scanFromAutoSearch) {
        // See docs/decisions/0002-automatic-search-running-totals.md.
        // Each record counts the services of one band entry; the view shows
        // what the scan has found so far.
        m_autoSearchTotals.Record(p.frequency, p.tvCount, p.radioCount);
        m_autoSearchView->SetSearchDTVCount(m_autoSearchTotals.TvCount());
        m_autoSearchView->SetSearchRadioCount(m_autoSearchTotals.RadioCount());
        m_autoSearchView->SetProgreeValue(p.percent);
        m_autoSearchView->SetCurrentChannel(
            m_manualSearchView->ChannelNameOfFrequency(QString::number(p.frequency)));
    }
    if (p.percent != 100) {
        return;
    }
    m_startScreenSearchRuns = false;
    if (m_initialViewShown) {
        m_initialView->SetMode(m_foundCount != 0 ? InitialView::kSearchSucceed
                                                 : InitialView::kSearchFailed);
    } else if (m_scanFromAutoSearch) {
        m_autoSearchView->SetSearchDTVCount(m_autoSearchTotals.TvCount());
        m_autoSearchView->SetSearchRadioCount(m_autoSearchTotals.RadioCount());
        CreateChannelList(2);
        m_autoSearchView->SetSearchState(3);
        PostVideoWindowRequest(DECODER_CHANGE_VIDEO_HWD, m_autoSearchView->mediaView->winId());
    } else {
        m_manualSearchView->SetSearchState(3);
        m_manualSearchView->SetSearchDTVCount(p.tvCount);
        m_manualSearchView->SetSearchRadioCount(p.radioCount);
        CreateChannelList(1);
        if (p.tvCount > 0 || p.radioCount > 0) {
            m_manualSearchHideTimer.start(m_options.timings.manualSearchHideMs);
        }
    }
}

void KvPlayer::UpdateAutoSearch() {
    m_autoSearchView->update();
}
