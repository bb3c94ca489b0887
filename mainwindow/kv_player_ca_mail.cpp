// KvPlayer: conditional-access mail and fingerprint. The slots are declared and wired; their bodies
// come with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::MailMessageDurationTimerExpireSlot() {}

void KvPlayer::MailMessageListItemClickedSlot(int) {}

void KvPlayer::MailMessageListOkButtonClickedSlot() {}

void KvPlayer::MailMessageNeedShowSlot() {}

void KvPlayer::MailMessagePushButtonClickedSlot() {}

void KvPlayer::MailMessageSlot(CaMsgInfo_t *) {}

void KvPlayer::MailMessageViewOkButtonClickedSlot() {}

void KvPlayer::ShowTextMessage() {}

void KvPlayer::ShowFingerPrintView() {}

void KvPlayer::HideFingerPrintView() {}

void KvPlayer::ShowMailMessageView() {}

void KvPlayer::HideMailMessageView() {}

void KvPlayer::ShowMailMessageList() {}

void KvPlayer::HideMailMessageList() {}
