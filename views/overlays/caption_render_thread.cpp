/*
 * Paces a subclass's page rendering with a poll-and-sleep loop that ends once the running flag
 * drops.
 */
#include "caption_render_thread.h"

void CaptionRenderThread::run() {
    while (m_running) {
        RenderPending();
        QThread::msleep(static_cast<unsigned long>(m_pollMs.load()));
    }
}
