// KvPlayer: what the frameless window does in place of a window frame
// (title-bar drag, edge and corner resize, maximised, full-screen and
// always-on-top modes, the cursor hidden in full screen), the strips over
// the picture shown from the mouse position, the events of the watched
// children, and closing. The geometry is window_frame_geometry.h's. The keys
// are kv_player_keys.cpp's.
#include "kv_player.h"

#include "top_level_move.h"
#include "window_frame_geometry.h"
#include "window_manager_presence.h"

#include "channels_bt.h"
#include "guide/search_view.h"
#include "guide/tv_guide_view.h"
#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_up_media_view.h"
#include "overlays/ci_ca/ci_menu.h"
#include "overlays/ci_ca/enq_input_message_box.h"
#include "overlays/ci_ca/finger_print_view.h"
#include "overlays/ci_ca/mail_message_list.h"
#include "overlays/ci_ca/mail_message_notify_view.h"
#include "overlays/ci_ca/mail_message_view.h"
#include "overlays/ci_ca/tavello_tv_service_view.h"
#include "overlays/player/kv_signale_info.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/main_menu_button.h"
#include "overlays/player/media_info_view.h"
#include "overlays/player/no_signal_layer.h"
#include "overlays/player/play_list.h"
#include "overlays/player/play_list_noitem_view.h"
#include "overlays/player/progress_view.h"
#include "overlays/player/uimessage_box.h"
#include "overlays/player/video_render_view.h"
#include "overlays/player/vioce_contral_bt.h"
#include "scan/auto_search_view.h"
#include "scan/channel_detailed_info_view.h"
#include "scan/channel_sorting_view.h"
#include "scan/manual_search_view.h"
#include "scan/search_channel_view.h"
#include "settings/audio_and_video_setting_view.h"
#include "settings/common_setting_view.h"
#include "settings/kv_faq_and_support_view.h"
#include "settings/kv_manual_view.h"
#include "settings/setting_view.h"
#include "settings/sw_updates_view.h"
#include "start/initial_view.h"
#include "start/layer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>

using namespace window_frame_geometry;

namespace {

// Set when full screen is left into the maximised state: the next return
// to the windowed state puts back the geometry saved at maximising.
bool g_restoreNormalGeometry = false;

// The event of a watched child as the window sees it: its position in the
// window's coordinates.
QMouseEvent InWindowCoordinates(const QWidget *window, const QMouseEvent *event) {
    const QPointF local = window->mapFromGlobal(event->globalPos());
    return QMouseEvent(event->type(), local, local, event->screenPos(), event->button(),
                       event->buttons(), event->modifiers());
}

bool IsMouseEvent(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
           type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove;
}

void CloseIfPresent(QWidget *view) {
    if (view) {
        view->close();
    }
}

} // namespace

// Window modes.

void KvPlayer::KvPlayerShowmax() {
    m_isMaximized = true;
    MaxNorSatcke->setCurrentIndex(1);
    m_normalGeometry = geometry();
    TakeUnmanagedModeRectangle(Qt::WindowMaximized);
    showMaximized();
}

void KvPlayer::KvPlayerShowFullScrenn() {
    if (!m_isMaximized) {
        m_normalGeometry = geometry();
    }
    m_isFullScreen = true;
    gridLayout_2->setContentsMargins(0, 0, 0, 0);
    TakeUnmanagedModeRectangle(Qt::WindowFullScreen);
    showFullScreen();
    PlaceForModeChange();
    m_cursorHideTimer.start(m_options.timings.cursorHideMs);
}

void KvPlayer::KvPlayerShownor() {
    gridLayout_2->setContentsMargins(2, 2, 2, 2);
    if (m_isFullScreen && m_isMaximized) {
        m_isFullScreen = false;
        g_restoreNormalGeometry = true;
        TakeUnmanagedModeRectangle(Qt::WindowMaximized);
        showMaximized();
    } else {
        m_isFullScreen = false;
        MaxNorSatcke->setCurrentIndex(0);
        showNormal();
        // A window manager puts the window back itself, except after full
        // screen left into the maximised state.
        const bool restore = (m_isMaximized && g_restoreNormalGeometry) || !WindowManagerRuns();
        if (restore && !m_normalGeometry.isNull()) {
            setGeometry(m_normalGeometry);
            g_restoreNormalGeometry = false;
        }
        m_isMaximized = false;
    }
    PlaceForModeChange();
    if (m_cursorHideTimer.isActive()) {
        m_cursorHideTimer.stop();
    }
}

// Set before the state: QWidget::setGeometry drops the widget's maximised
// and full-screen states.
// See docs/decisions/0017-window-modes-without-a-window-manager.md.
void KvPlayer::TakeUnmanagedModeRectangle(Qt::WindowState state) {
    if (WindowManagerRuns()) {
        return;
    }
    const QScreen *on = screen();
    setGeometry(state == Qt::WindowFullScreen ? on->geometry() : on->availableGeometry());
}

// Full screen from the maximised state and back may keep the window's size
// (a screen without panels): no resize then re-places the overlays, and the
// render view's fixed size would hold the video area at its old size while
// the title bar and the margins come or go.
void KvPlayer::PlaceForModeChange() {
    if (m_videoRenderView) {
        m_videoRenderView->setMinimumSize(0, 0);
    }
    gridLayout_2->activate();
    PlaceShownOverlays(true);
}

void KvPlayer::KvPlayerShowmin() {
    showMinimized();
}

// The stacking choice goes to the native window in place. A plain flag
// change makes a created window anew: the new one lies above every overlay
// made before it, and the overlays already shown stay transient for the old
// one. Either way the window is shown where it was, never off the screen's
// top or left.
void KvPlayer::SetStackingHint(Qt::WindowFlags hint, Qt::WindowFlags cleared) {
    const Qt::WindowFlags flags = (windowFlags() & ~cleared) | hint;
    if (flags == windowFlags()) {
        // Nothing to change.
    } else if (QWindow *native = windowHandle()) {
        overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        setWindowFlags(flags);
    }
    move(std::max(pos().x(), 0), std::max(pos().y(), 0));
    show();
    update();
}

void KvPlayer::KvPlayerShowOnWindowTopOn() {
    SetStackingHint(Qt::WindowStaysOnTopHint, Qt::WindowStaysOnBottomHint);
}

// Off is the ordinary stacking of a window: a click brings it to the front
// and other windows may cover it. (A window kept below all others could
// never be brought to the front.)
void KvPlayer::KvPlayerShowOnWindowTopOff() {
    SetStackingHint(Qt::WindowFlags(), Qt::WindowStaysOnTopHint | Qt::WindowStaysOnBottomHint);
}

// The cursor in full screen.

bool KvPlayer::OverlayKeepsCursor() const {
    return m_mainMenuShown || m_volumeShown || m_progressShown || m_channelsBtShown ||
           m_playListShown || m_autoSearchShown || m_mainMenuButtonShown || m_manualSearchShown ||
           m_initialViewShown || m_layerShown || m_noSignalLayerShown || m_noStickLayerShown;
}

void KvPlayer::KvPlayerHideCursor() {
    if (OverlayKeepsCursor() || m_cursorHidden) {
        return;
    }
    QApplication::setOverrideCursor(Qt::BlankCursor);
    m_cursorHidden = true;
    // The new cursor shows at once, not only at the next move.
    grabMouse();
    releaseMouse();
}

// The mouse.

void KvPlayer::mousePressEvent(QMouseEvent *event) {
    m_mouseButtonDown = true;
    if (event->button() == Qt::LeftButton) {
        m_leftButtonDown = true;
        if (m_cursorRegion != kNoRegion) {
            return; // the moves that follow resize
        }
        if (!TitleWidget->geometry().contains(event->pos()) || m_isFullScreen) {
            // A click on the picture closes the menus and the no-service box.
            HideChildrenWindow();
            HideNoServiceMessageBox();
        } else {
            m_dragStartPos = event->globalPos();
            m_dragWindowPos = pos();
            m_dragOverlayPos.clear();
            m_dragMoveActive = true;
        }
    } else if (event->button() != Qt::RightButton) {
        QMainWindow::mousePressEvent(event);
    }
}

void KvPlayer::mouseMoveEvent(QMouseEvent *event) {
    m_cursorHideTimer.stop();
    if (m_isFullScreen) {
        m_cursorHideTimer.start(m_options.timings.cursorHideMs);
    }
    if (m_cursorHidden) {
        QApplication::restoreOverrideCursor();
        m_cursorHidden = false;
    }

    const QPoint cursor = event->globalPos();
    if (m_dragMoveActive) {
        const QPoint delta = cursor - m_dragStartPos;
        QScreen *primary = QGuiApplication::primaryScreen();
        const bool virtualDesktop = primary->virtualSiblings().size() > 1;
        int screenLeft = 0;
        if (virtualDesktop) {
            QScreen *under = QGuiApplication::screenAt(cursor);
            const QRect screen = (under ? under : primary)->geometry();
            screenLeft = screen.x();
            setMaximumSize(std::max(screen.width(), m_defaultWidth),
                           std::max(screen.height(), m_defaultHeight));
        }
        if (m_isMaximized) {
            // The restored window keeps the grab point at the same relative
            // place under the cursor.
            m_dragMoveActive = false;
            const QSize maximised = size();
            KvPlayerShownor();
            m_dragWindowPos = RestoredByDrag(m_dragStartPos, screenLeft, maximised, size());
            move(m_dragWindowPos);
            m_dragMoveActive = true;
        } else {
            m_dragWindowPos += delta;
            move(m_dragWindowPos);
        }
        m_dragStartPos = cursor;
        MoveShownOverlaysBy(delta);
    } else {
        const QRect workArea = WorkArea(QGuiApplication::primaryScreen()->availableGeometry());
        if (!m_leftButtonDown && !m_isMaximized && !m_isFullScreen) {
            const Region region = ResizeRegion(geometry(), cursor);
            m_cursorRegion = region;
            setCursor(static_cast<Qt::CursorShape>(RegionCursor(region)));
        } else if (m_cursorRegion != kNoRegion) {
            setGeometry(ResizedWindow(static_cast<Region>(m_cursorRegion), geometry(), cursor,
                                      minimumSize(), workArea));
        }
        ShowStripsOfHoverZones(event->pos());
    }
    QMainWindow::mouseMoveEvent(event);
}

void KvPlayer::MoveShownOverlaysBy(const QPoint &delta) {
    const std::pair<bool, QWidget *> overlays[] = {
        {m_manualSearchShown, m_manualSearchView},
        {m_subtitleView && !m_subtitleView->isHidden(), m_subtitleView},
        {m_fingerPrintShown, m_fingerPrintView},
        {m_teletextShown, m_teletextView},
        {m_mailListShown, m_mailMessageList},
        {m_channelDetailsShown, m_channelDetailsView},
        {m_mainMenuShown, m_mainMenu},
        {m_mainMenuButtonShown, m_mainMenuButton},
        {m_playListShown, m_playList},
        {m_playListShown, m_playListNoItemView},
        {m_searchViewShown, m_searchView},
        {m_tvGuideShown, m_tvGuideView},
        {m_settingViewShown, m_settingView},
        {m_channelSearchShown, m_searchChannelView},
        {m_channelSortingShown, m_channelSortingView},
        {m_audioVideoSettingShown, m_audioVideoSettingView},
        {m_commonSettingShown, m_commonSettingView},
        {m_swUpdatesShown, m_swUpdatesView},
        {m_autoSearchShown, m_autoSearchView},
        {m_mediaInfoShown, m_mediaInfoView},
        {m_faqViewShown, m_faqView},
        {m_manualViewShown, m_manualView},
        {m_serviceViewShown, m_serviceView},
        {m_progressShown, m_progressView},
        {m_volumeShown, m_volumeControl},
        {m_initialViewShown, m_initialView},
        {m_layerShown, m_statusLayer},
        {m_noStickLayerShown, m_noStickLayer},
        {m_noSignalLayerShown, m_noSignalLayer},
    };
    for (const auto &[shown, overlay] : overlays) {
        if (shown && overlay) {
            // An overlay shown during the drag starts from where it is.
            const auto placed = m_dragOverlayPos.try_emplace(overlay, overlay->pos()).first;
            placed->second += delta;
            MoveTopLevel(*overlay, placed->second);
        }
    }
}

void KvPlayer::ShowStripsOfHoverZones(const QPoint &pos) {
    const HoverZones zones = ZonesAt(size(), pos, m_rightZoneTop, m_rightZoneBottom);
    m_inLeftHoverZone = zones.channelsButton;
    m_inBottomHoverZone = zones.programme;
    m_inRightHoverZone = zones.volume;
    const bool covered = m_mainMenuShown || m_mainMenuButtonShown || m_manualSearchShown ||
                         m_teletextShown || m_autoSearchShown ||
                         stackedWidget->currentWidget() == initialPage;
    if (!m_mouseButtonDown && !covered) {
        if (m_inRightHoverZone && !m_volumeShown) {
            Showviocecontral();
        } else if (m_inLeftHoverZone && !m_channelsBtShown) {
            ShowChannelsBt();
        } else if (m_inBottomHoverZone && !m_progressShown) {
            ShowProgress();
        }
    }
    HideStripsOutsideTheirZones();
}

void KvPlayer::HideStripsOutsideTheirZones() {
    if (m_channelsBtShown && !m_inLeftHoverZone) {
        HideChannelsBt();
    }
    if (m_progressShown && !m_inBottomHoverZone) {
        HideProgress();
    }
    if (m_volumeShown && !m_inRightHoverZone) {
        HideViocecontral();
    }
}

void KvPlayer::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() == Qt::LeftButton) {
        m_leftButtonDown = false;
        if (m_cursorRegion != kNoRegion) {
            releaseMouse();
            setCursor(Qt::ArrowCursor);
        }
    }
    m_mouseButtonDown = false;
    HideStripsOutsideTheirZones();

    if (m_dragMoveActive) {
        // A drag released off the work area leaves the title bar within
        // reach.
        const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
        const std::optional<int> top = TopAfterDragRelease(event->globalPos(), available,
                                                           WorkArea(available), g_titleBarHeight);
        if (top) {
            m_dragMoveActive = false;
            const QPoint before = pos();
            move(m_dragWindowPos.x(), *top);
            QMoveEvent moved(pos(), before);
            moveEvent(&moved);
        }
    }
    m_dragMoveActive = false;
}

void KvPlayer::mouseDoubleClickEvent(QMouseEvent *) {
    if (m_cursorRegion != kNoRegion) {
        return;
    }
    const bool stripShown = m_volumeShown || m_channelsBtShown || m_progressShown;
    const bool setUp = stackedWidget->currentWidget() == startPage;
    if (!stripShown && !setUp) {
        if (m_isFullScreen) {
            TitleWidget->show();
            KvPlayerShownor();
        } else {
            TitleWidget->hide();
            KvPlayerShowFullScrenn();
        }
    }
    m_dragMoveActive = false;
}

// The watched children. Only the title bar's resize is consumed.

bool KvPlayer::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if (watched == TitleWidget && type == QEvent::Resize) {
        g_titleBarHeight = TitleWidget->height();
        return true;
    }
    if (type == QEvent::MouseButtonRelease) {
        if (m_mainMenu && watched == m_mainMenu) {
            HideChildrenWindow();
        } else if (m_settingView && watched == m_settingView) {
            HideSettingChildView();
            ReLayer();
        } else if (m_audioVideoSettingView && watched == m_audioVideoSettingView) {
            HideAudioVideoSettingChildView();
            ReLayer();
        }
    }
    if (watched == VideoView && type == QEvent::Resize) {
        // The video area changes without the window's size when the title
        // bar and the margins go or come back (full screen from and to the
        // maximised state on a screen without panels).
        FitRenderViewToPicture();
        VideoRenderViewResize();
    }

    const bool movesReachWindow = watched == VideoView || watched == startPage ||
                                  watched == TitleWidget || watched == mediaView ||
                                  (m_autoSearchView && watched == m_autoSearchView) ||
                                  (m_manualSearchView && watched == m_manualSearchView) ||
                                  (m_commonSettingView && watched == m_commonSettingView);
    const bool mouseReachesWindow =
        watched == TavelloLogoView || (m_subtitleView && watched == m_subtitleView) ||
        (m_teletextView && watched == m_teletextView->TeleTextViewPort) ||
        (m_fingerPrintView && watched == m_fingerPrintView) ||
        (m_noSignalLayer && watched == m_noSignalLayer);
    const bool doubleClickReachesWindow = (m_initialView && watched == m_initialView) ||
                                          (m_statusLayer && watched == m_statusLayer) ||
                                          (m_noStickLayer && watched == m_noStickLayer);
    if (IsMouseEvent(type)) {
        QMouseEvent forwarded = InWindowCoordinates(this, static_cast<QMouseEvent *>(event));
        if ((movesReachWindow && type == QEvent::MouseMove) || mouseReachesWindow) {
            switch (type) {
            case QEvent::MouseButtonPress:
                mousePressEvent(&forwarded);
                break;
            case QEvent::MouseButtonRelease:
                mouseReleaseEvent(&forwarded);
                break;
            case QEvent::MouseButtonDblClick:
                mouseDoubleClickEvent(&forwarded);
                break;
            default:
                mouseMoveEvent(&forwarded);
                break;
            }
        } else if (doubleClickReachesWindow && type == QEvent::MouseButtonDblClick) {
            mouseDoubleClickEvent(&forwarded);
        }
    }

    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        const QObject *keyed[] = {m_progressView,  m_subtitleView,  m_fingerPrintView,
                                  m_volumeControl, m_mediaInfoView, m_mainMenuButton,
                                  m_noSignalLayer};
        if (watched && std::find(std::begin(keyed), std::end(keyed), watched) != std::end(keyed)) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (type == QEvent::KeyPress) {
                keyPressEvent(key);
            } else {
                keyReleaseEvent(key);
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// The window's own events.

bool KvPlayer::event(QEvent *event) {
    return QMainWindow::event(event);
}

void KvPlayer::leaveEvent(QEvent *event) {
    QMainWindow::leaveEvent(event);
}

void KvPlayer::actionEvent(QActionEvent *event) {
    QMainWindow::actionEvent(event);
}

void KvPlayer::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
}

// The subtitle view comes up with the first paint and stays.
void KvPlayer::paintEvent(QPaintEvent *event) {
    QMainWindow::paintEvent(event);
    if (m_subtitleView && !m_subtitleViewShown) {
        ShowKvupMediaview();
    }
}

// While a service plays, a change between the windowed and the maximised
// state repaints the picture (and the scan's preview).
void KvPlayer::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange || !m_isPlaying) {
        return;
    }
    const Qt::WindowStates state = windowState();
    const bool windowed =
        (state == Qt::WindowNoState || state == Qt::WindowActive) && !m_isFullScreen;
    const bool maximised =
        state == Qt::WindowMaximized || state == (Qt::WindowMaximized | Qt::WindowActive);
    if (!windowed && !maximised) {
        return;
    }
    update();
    if (m_videoRenderView) {
        m_videoRenderView->update();
    }
    if (m_autoSearchShown) {
        m_autoSearchUpdateTimer.start(m_options.timings.autoSearchUpdateMs);
    }
}

// Closing.

void KvPlayer::closeEvent(QCloseEvent *event) {
    QMainWindow::closeEvent(event);
    SaveCurrentPlayListIndex();
    KvPlayerClose();
}

// Runs twice on the close button (the window's close() comes back through
// closeEvent); the second run finds the controller gone and closes what
// is closed already.
void KvPlayer::KvPlayerClose() {
    if (m_playListRefreshTimer) {
        m_playListRefreshTimer->stop();
    }
    if (m_controller != nullptr) {
        // The teletext and subtitle views let go of the controller before it
        // goes: they outlive it, and the subtitle view's destructor reaches
        // for the controller it holds.
        m_teletextView->SetController(nullptr);
        m_subtitleView->SetController(nullptr);
    }
    delete m_controller;
    m_controller = nullptr;
    for (QWidget *view : std::initializer_list<QWidget *>{m_manualSearchView,
                                                          m_channelsBt,
                                                          m_progressView,
                                                          m_volumeControl,
                                                          m_playList,
                                                          m_playListNoItemView,
                                                          m_mediaInfoView,
                                                          m_mainMenu,
                                                          m_mainMenuButton,
                                                          m_searchView,
                                                          m_settingView,
                                                          m_searchChannelView,
                                                          m_insertStickBox,
                                                          m_ciMenuPage,
                                                          m_ciDialog,
                                                          m_channelSortingView,
                                                          m_subtitleView,
                                                          m_mailNotifyView,
                                                          m_mailMessageList,
                                                          m_mailMessageView,
                                                          m_fingerPrintView,
                                                          m_teletextView,
                                                          m_commonSettingView,
                                                          m_tvGuideView,
                                                          m_audioVideoSettingView,
                                                          m_swUpdatesView,
                                                          m_noServiceBox,
                                                          m_noSignalBox,
                                                          m_deviceNotReadyBox,
                                                          m_autoSearchView,
                                                          m_faqView,
                                                          m_manualView,
                                                          m_serviceView,
                                                          m_signalInfoView,
                                                          m_infoBox,
                                                          m_noStickLayer,
                                                          m_statusLayer,
                                                          m_initialView,
                                                          m_noSignalLayer}) {
        CloseIfPresent(view);
    }
    close();
}
