/*
 * Passes caption pages to the render thread through marks guarded by one mutex, while the
 * rendering itself runs unlocked.
 */
#include "caption_render_thread.h"

#include "kv_controller.h"

void CaptionRenderThread::ClearPages(KvController *controller, void (KvController::*clearPlanes)(),
                                     bool dropPending) {
    // Locks are taken planes first, then page, as in the hand-over; the reverse order here could
    // deadlock.
    std::unique_lock<std::mutex> planes;
    if (controller != nullptr) {
        planes = std::unique_lock<std::mutex>(controller->PlanesLock());
        (controller->*clearPlanes)();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (dropPending) {
        m_pendingMark = false;
    }
    ZeroPendingPage();
    m_clearWork = true;
}

void CaptionRenderThread::RenderPending() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Zeroing comes before the take, so a page handed over after the clear is not wiped.
        if (m_clearWork) {
            ZeroWorkPage();
            m_clearWork = false;
        }
        if (!m_pendingMark) {
            return;
        }
        TakePendingPage();
        m_pendingMark = false;
    }
    RenderWorkPage();
}

void CaptionRenderThread::run() {
    while (m_running) {
        RenderPending();
        QThread::msleep(static_cast<unsigned long>(m_pollMs.load()));
    }
}
