// KvPlayer: the CI menu and enquiry. The slots are declared and wired; their bodies come
// with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::CallBackCiMenuUpadtaProSlot(menu_t *) {}

void KvPlayer::CiMenuBackPushButtonClickedSlot() {}

void KvPlayer::CiMenuExitPushButtonClickedSlot() {}

void KvPlayer::CiMenuItemClickedSlot(int) {}

void KvPlayer::CiMenuOkButtonClickedSlot() {}

void KvPlayer::EnqInputMessageBoxEnqInputSlot(mmiEnq_t *) {}

void KvPlayer::EnqInputMessageBoxExitPushButtonClickedSlot() {}

void KvPlayer::EnqInputMessageBoxOKButtonClickedSlot() {}

void KvPlayer::ShowCiMenu() {}

void KvPlayer::callBackCloseMmiDisplayProSlot() {}
