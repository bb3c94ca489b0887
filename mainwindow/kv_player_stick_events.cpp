// KvPlayer: stick, signal and service events. The slots are declared and wired; their bodies come
// with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::ResetFilterGraphSlot() {}

void KvPlayer::ServiceNotInListSlot() {}

void KvPlayer::ServiceNotInTsSlot() {}

void KvPlayer::SignalQualityStrengthChangedSlot(tuner_status_t *) {}

void KvPlayer::StickNoTsInputSlot() {}

void KvPlayer::StickPullOutOrInSlot(unsigned int) {}
