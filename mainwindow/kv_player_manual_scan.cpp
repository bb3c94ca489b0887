// KvPlayer: the manual scan and the sorting-switch slots. The slots are declared and wired; their
// bodies come with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::ChannelCancelClicked() {}

void KvPlayer::ChannelExitClicked() {}

void KvPlayer::ChannelSearchClicked() {}

void KvPlayer::ChannelSortingNoRadioButtonToggledSlot(bool) {}

void KvPlayer::ChannelSortingYesRadioButtonToggledSlot(bool) {}

void KvPlayer::FrequencyChangedSlot(const QString &, const QString &) {}

void KvPlayer::HideMannualSearchView() {}

void KvPlayer::ShowMannualSearchView() {}
