// KvPlayer: the keys. Escape leaves full screen, Left and Right change the
// channel, Up and Down the volume. The keys of the overlays that take the
// focus reach the window through its event filter.
#include "kv_player.h"

#include "overlays/player/play_list.h"
#include "overlays/player/vioce_contral_bt.h"

#include <QKeyEvent>

void KvPlayer::keyReleaseEvent(QKeyEvent *event) {
    const bool panelShown = m_playListShown || m_mainMenuShown || m_manualSearchShown ||
                            m_autoSearchShown || m_teletextShown;
    switch (event->key()) {
    case Qt::Key_Escape:
        if (m_isFullScreen) {
            TitleWidget->show();
            KvPlayerShownor();
        }
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        if (!m_playbackEnabled || panelShown || m_channelsBtShown) {
            break;
        }
        const bool next = event->key() == Qt::Key_Right;
        if (next ? m_currentIndex < m_playList->GetCount() - 1 : m_currentIndex > 0) {
            m_currentIndex += next ? 1 : -1;
            SwitchToChannel();
            m_playList->SetCurrentIndex(m_currentIndex);
        }
        if (!m_mainMenuButtonShown) {
            ShowProgress();
            m_progressHideTimer.start(m_options.timings.progressHideMs);
        }
        break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (panelShown) {
            break;
        }
        const int volume = m_volumeControl->GetVolume();
        if (event->key() == Qt::Key_Up) {
            m_volumeControl->SetVolume(volume >= 99 ? 100 : volume + 1);
        } else {
            m_volumeControl->SetVolume(volume < 1 ? 0 : volume - 1);
        }
        Showviocecontral();
        m_volumeHideTimer.start(m_options.timings.volumeHideMs);
        break;
    }
    default:
        break;
    }
}
