// KvPlayer: the channel search slots. The slots are declared and wired; their bodies come
// with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::AutoSearchCancelBtclicked() {}

void KvPlayer::AutoSearchNoBtclicked() {}

void KvPlayer::AutoSearchScanAgainBtClicked() {}

void KvPlayer::AutoSearchSearchBtClicked() {}

void KvPlayer::AutoSearchYesBtClicked() {}

void KvPlayer::CancelAutoSearchPro() {}

void KvPlayer::SearchProgressChangedSlot(SearchProgressInfo_t *) {}

void KvPlayer::StartAutoSearchPro() {}

void KvPlayer::UpdateAutoSearch() {}
