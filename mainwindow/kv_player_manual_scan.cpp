// KvPlayer: the manual scan (the view's frequency choice and buttons turned
// into commands of the receiver's search task) and the sorting page's
// switch between the original and the custom channel list.
#include "kv_player.h"

#include "overlay_geometry.h"

#include "overlays/player/play_list.h"
#include "scan/channel_sorting_view.h"
#include "scan/manual_frequency_text.h"
#include "scan/manual_search_view.h"
#include "scan/search_channel_view.h"

#include "si/search.h"
#include "si/tuner_base_param.h"
#include "si/zapper.h"

#include <optional>

namespace {

// The tuning record of one manual lock: the frequency (kHz) and bandwidth
// (MHz) texts as decimal numbers; none when either is not a value the
// screen tunes (a text that is no number, a bandwidth beyond the record's
// byte), which is never cast into the record.
std::optional<TunerBaseParam> ManualTuning(const QString &frequency, const QString &bandwidth) {
    const std::optional<uint32_t> kilohertz = ManualFrequencyKhz(frequency);
    const std::optional<uint8_t> megahertz = ManualBandwidthMhz(bandwidth);
    if (!kilohertz || !megahertz) {
        return std::nullopt;
    }
    TunerBaseParam record{};
    record.m_dwFrequency = *kilohertz;
    record.m_dwSecond = 0;
    record.m_dwModulation = 0xFFFF0000u;
    record.m_bBandwidth = *megahertz;
    record.m_bTunerType = TUNER_TYPE_DVBT2;
    record.m_wReserved = 0;
    return record;
}

} // namespace

void KvPlayer::ShowMannualSearchView() {
    PlaceFullArea(m_manualSearchView, true);
    m_manualSearchView->show();
    HideChildrenWindow();
    if (m_stickState == 2) {
        m_manualSearchView->EmitCurrentFrequency();
    }
    m_manualSearchShown = true;
    HideMessageBox();
}

void KvPlayer::HideMannualSearchView() {
    if (m_manualSearchView->isHidden()) {
        return;
    }
    m_manualSearchHideTimer.stop();
    m_manualSearchView->hide();
    m_manualSearchView->SetSearchState(0);
    m_manualSearchShown = false;
    m_searchChannelView->UncheckButtons();
    SEARCH_SendCmd(SEARCH_CMD_EXIT, nullptr, 0);
    ZAPPER_SendMsg(ZAPPER_CMD_RESET, nullptr, 0);
    SwitchToChannel();
    setFocus();
}

void KvPlayer::FrequencyChangedSlot(const QString &Frequency, const QString &Bnadwidth) {
    m_manualSearchHideTimer.stop();
    const std::optional<TunerBaseParam> record = ManualTuning(Frequency, Bnadwidth);
    if (!record) {
        // Nothing is tuned: the frequency locked before is not the one
        // asked for, so it is not searched either.
        m_manualSearchView->StartSearchBt->setEnabled(false);
        return;
    }
    m_manualSearchView->SetSearchState(1);
    SEARCH_SendCmd(SEARCH_CMD_MANUAL_LOCK, &*record, sizeof(*record));
    m_scanFromAutoSearch = false;
    m_startScreenSearchLast = false;
}

void KvPlayer::ChannelSearchClicked() {
    m_manualSearchHideTimer.stop();
    m_scanFromAutoSearch = false;
    m_startScreenSearchLast = false;
    m_manualSearchView->SetSearchState(2);
    SEARCH_SendCmd(SEARCH_CMD_MANUAL_START, nullptr, 0);
}

void KvPlayer::ChannelCancelClicked() {
    SEARCH_SendCmd(SEARCH_CMD_CANCEL, nullptr, 0);
}

void KvPlayer::ChannelExitClicked() {
    SEARCH_SendCmd(SEARCH_CMD_EXIT, nullptr, 0);
    ZAPPER_SendMsg(ZAPPER_CMD_RESET, nullptr, 0);
    HideMannualSearchView();
}

void KvPlayer::ChannelSortingNoRadioButtonToggledSlot(bool checked) {
    if (!checked) {
        return;
    }
    ApplyChannelSorting(0);
    m_playList->SetSyncCustomList(0);
    m_channelSortingView->SetSortingActive(false);
}

void KvPlayer::ChannelSortingYesRadioButtonToggledSlot(bool checked) {
    if (!checked) {
        return;
    }
    ApplyChannelSorting(1);
    m_playList->SetSyncCustomList(1);
    m_channelSortingView->SetSortingActive(true);
}
