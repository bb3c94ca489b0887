// KvPlayer: the slots of the settings pages' picture and language choices.
// They also run at start, when the settings load checks the stored buttons,
// which can be before the playback graph exists.
#include "kv_player.h"

#include "overlays/player/media_info_view.h"
#include "overlays/player/video_render_view.h"

#include "graph/direct_show.h"
#include "graph/graph_api.h"
#include "kv_player_manager.h"
#include "play/play.h"

namespace {

// The play module's language indices.
constexpr uint32_t kPlayLanguageGerman = 8;
constexpr uint32_t kPlayLanguageEnglish = 1;
// The media information's preferences for the next stream list.
constexpr int kPreferEnglish = 0;
constexpr int kPreferGerman = 1;
constexpr int kPreferNoSubtitle = 2;

} // namespace

void KvPlayer::ApplyPictureFormat(int mode) {
    m_aspectMode = mode;
    QRect region;
    CalVideoDisplayRegion(&region);
    m_videoRenderView->setMinimumSize(region.size());
    m_videoRenderView->setMaximumSize(region.size());
    if (DirectShow::Instance()) {
        SetVideoAspectRatio(mode == 0 ? 0 : 1);
    }
}

void KvPlayer::ProgramAspectRatioDefaultBttoggledSlot() {
    ApplyPictureFormat(0);
}

void KvPlayer::ProgramAspectRatioFullscreenBttoggledSlot() {
    ApplyPictureFormat(1);
}

void KvPlayer::ProgramAspectRatio21_9BttoggledSlot() {
    ApplyPictureFormat(2);
}

void KvPlayer::ProgramAspectRatio16_9BttoggledSlot() {
    ApplyPictureFormat(3);
}

void KvPlayer::ProgramAspectRatio4_3BttoggledSlot() {
    ApplyPictureFormat(4);
}

void KvPlayer::HardwareAccelerationInactiveSlot() {
    SetHardwareAcceleration(0);
}

void KvPlayer::HardwareAccelerationActiveSlot() {
    SetHardwareAcceleration(1);
}

// The zoom choice changes nothing.
void KvPlayer::ZoomActiveBttoggledSlot() {}

void KvPlayer::ZoomInactiveBttoggledSlot() {}

void KvPlayer::AudioDeutschBttoggledSlot() {
    PLAY_SetAudioLanguage(kPlayLanguageGerman);
    m_mediaInfoView->SetPreferredAudioLanguage(kPreferGerman);
}

void KvPlayer::AudioEnglishBttoggledSlot() {
    PLAY_SetAudioLanguage(kPlayLanguageEnglish);
    m_mediaInfoView->SetPreferredAudioLanguage(kPreferEnglish);
}

void KvPlayer::SubtitleLanguageDeutschBttoggledSlot() {
    m_mediaInfoView->SetPreferredSubtitleLanguage(kPreferGerman);
}

void KvPlayer::SubtitleLanguageEnglishBttoggledSlot() {
    m_mediaInfoView->SetPreferredSubtitleLanguage(kPreferEnglish);
}

void KvPlayer::SubtitleLanguageInactiveBttoggledSlot() {
    m_mediaInfoView->SetPreferredSubtitleLanguage(kPreferNoSubtitle);
}

void KvPlayer::OSDDeutschBtClicked() {
    RetranslateAllViews(KvPlayerManager::kGerman);
}

void KvPlayer::OSDEnglishBtClicked() {
    RetranslateAllViews(KvPlayerManager::kEnglish);
}
