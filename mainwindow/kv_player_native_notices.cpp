// KvPlayer: device-change and power notices. The slots are declared and wired; their bodies come
// with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::VideoRenderViewResize() {}

// Keeping the system awake comes with the platform's keep-awake lock.
void KvPlayer::SetKeepAwake(bool) {}

bool KvPlayer::nativeEvent(const QByteArray &eventType, void *message, long *result) {
    return QMainWindow::nativeEvent(eventType, message, result);
}
