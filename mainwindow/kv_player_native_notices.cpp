// KvPlayer: the platform's notices that reach the receiver (the set of USB
// devices changed, the system came back from a sleep), the video-size
// request to the play-control task and the keep-awake lock.
//
// The notices come on threads of their own (the udev monitor or sysfs
// poll, the virtual stick, the resume watcher's bus thread); each hops to
// the GUI thread with a queued call and is handled there, as the window's
// own messages are.
#include "kv_player.h"
#include "video_window_request.h"

#include "overlays/player/video_render_view.h"
#include "scan/auto_search_view.h"

#include "device_change_notice.h"
#include "keep_awake.h"
#include "resume_watcher.h"

#include "graph/play_requests.h"
#include "stick/link/usb_link.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

namespace {

// The window that hears the notices; read and written on the GUI thread
// only.
QPointer<KvPlayer> g_noticeWindow;

// Hands the command to the receiver's USB event task on the GUI thread,
// while a window hears the notices.
void SendToUsbEventTaskOnGuiThread(uint32_t command) {
    QCoreApplication *application = QCoreApplication::instance();
    if (application == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        application,
        [command] {
            if (g_noticeWindow) {
                UsbEvent_SendMsg(command);
            }
        },
        Qt::QueuedConnection);
}

// The device-change sink, on the thread of the notice's source: the
// receiver looks for the stick again.
void DeviceNodesChanged() {
    SendToUsbEventTaskOnGuiThread(USB_EVENT_CMD_CHECK_DEVICE);
}

// The keep-awake lock lasts for the process, not for one window.
tavello::desktop::KeepAwake &ProcessKeepAwake() {
    static tavello::desktop::KeepAwake lock;
    return lock;
}

} // namespace

void KvPlayer::TakeOverNativeNotices() {
    g_noticeWindow = this;
    tavello::desktop::setDeviceChangeSink(DeviceNodesChanged);
    // After a sleep the stick may not answer: the receiver resets it.
    m_resumeWatcher = std::make_unique<tavello::desktop::ResumeWatcher>(
        [] { SendToUsbEventTaskOnGuiThread(USB_EVENT_CMD_RESET); });
    if (!m_resumeWatcher->listening()) {
        qDebug("no system bus: no resume notice and no keep-awake lock");
    }
}

void KvPlayer::ReleaseNativeNotices() {
    if (g_noticeWindow == this) {
        tavello::desktop::setDeviceChangeSink(nullptr);
        g_noticeWindow = nullptr;
    }
    m_resumeWatcher.reset();
}

// The Windows messages of device changes and resumes never come on this
// platform; the notices above stand in for them. Every native event goes
// on to the base class.
bool KvPlayer::nativeEvent(const QByteArray &eventType, void *message, long *result) {
    return QMainWindow::nativeEvent(eventType, message, result);
}

// The play-control task refits the picture to the window it holds; the
// handle travels along but is not read.
void KvPlayer::VideoRenderViewResize() {
    if (!m_isPlaying || !m_playbackEnabled) {
        return;
    }
    const WId picture = m_autoSearchRunning && m_autoSearchView
                            ? m_autoSearchView->mediaView->winId()
                            : m_videoRenderView->winId();
    qDebug("before send hwnd change!");
    PostVideoWindowRequest(DECODER_CHANGE_VIDEO_SIZE, picture);
    qDebug("send hwnd change succeed!");
}

void KvPlayer::SetKeepAwake(bool keepAwake) {
    ProcessKeepAwake().Set(keepAwake);
}
