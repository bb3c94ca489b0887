// KvPlayer: showing, hiding and placing the overlays over the window, the
// picture rectangle of the video area and the periodic refresh of the
// programme data shown. The rules themselves are overlay_geometry.h's.
#include "kv_player.h"

#include "overlay_geometry.h"
#include "top_level_move.h"
#include "video_window_request.h"

#include "channels_bt.h"
#include "guide/search_view.h"
#include "guide/tv_guide_view.h"
#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_up_media_view.h"
#include "overlays/ci_ca/ci_menu.h"
#include "overlays/ci_ca/finger_print_view.h"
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

#include "graph/play_requests.h"
#include "kv_player_manager.h"
#include "play_list_mutex.h"
#include "si/status_monitor.h"
#include "stick/app/stick_info.h"

#include <QApplication>
#include <QMoveEvent>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

using namespace overlay_geometry;

namespace {

// With the minimum and maximum equal, Qt resizes the widget at once and neither a layout nor the
// user can change it afterwards. Placing code therefore pins the size before it moves the widget.
void FixSize(QWidget *widget, const QSize &size) {
    widget->setMinimumSize(size);
    widget->setMaximumSize(size);
}

// The width stays free, so a panel pinned here keeps the width it has of its own.
void FixHeight(QWidget *widget, int height) {
    widget->setMinimumHeight(height);
    widget->setMaximumHeight(height);
}

void FixWidth(QWidget *widget, int width) {
    widget->setMinimumWidth(width);
    widget->setMaximumWidth(width);
}

// Slides a strip in over 200 ms; the animation ends its own life.
void SlideIn(QWidget *strip, const QPoint &from, const QPoint &to) {
    // The strip is the animation's parent, so a strip destroyed in mid-slide takes its animation
    // along. The "pos" property is in the same coordinates as the strip's move().
    auto *animation = new QPropertyAnimation(strip, "pos", strip);
    animation->setDuration(200);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// A menu right of the main menu M, at M's height.
void ShowBesideMainMenu(QWidget *menu, const QRect &M) {
    FixHeight(menu, M.height());
    menu->move(RightOfMainMenu(M));
    menu->show();
}

// showNormal() would also take a window out of the maximised or full-screen state, so the call is
// made just for a minimised one.
void RestoreFromMinimised(QWidget *window) {
    if (window->windowState() == Qt::WindowMinimized) {
        window->showNormal();
    }
}

} // namespace

// Works from the window's present geometry, so it has to run again after a change of the window.
// The show methods pass withSize as true; PlaceShownOverlays passes false after a plain move, when
// the size still holds.
void KvPlayer::PlaceFullArea(QWidget *overlay, bool withSize) {
    const QRect area = FullArea(geometry(), g_titleBarHeight, m_isFullScreen);
    if (withSize) {
        FixSize(overlay, area.size());
    }
    MoveTopLevel(*overlay, area.topLeft());
}

// Takes the top-left corner and the height of the full area; the width remains the overlay's own.
// The main menu and its button are both placed this way and so share one corner.
void KvPlayer::PlaceLeftColumn(QWidget *overlay, bool withSize) {
    const QRect area = FullArea(geometry(), g_titleBarHeight, m_isFullScreen);
    if (withSize) {
        FixHeight(overlay, area.height());
    }
    MoveTopLevel(*overlay, area.topLeft());
}

// Places a panel against the geometry of the menu it hangs from. That menu must already be in its
// final place, or the panel lands beside the menu's old position.
void KvPlayer::PlaceCascade(QWidget *panel, const QRect &menu, bool withSize) {
    const QRect rect = Cascade(menu, kSettingMenuOverlap, geometry());
    if (withSize) {
        FixSize(panel, rect.size());
    }
    MoveTopLevel(*panel, rect.topLeft());
}

// Strips.

void KvPlayer::ShowChannelsBt() {
    m_channelsBtShown = true;
    const QRect W = geometry();
    const QPoint pos = ChannelsButtonPos(W, g_titleBarHeight, m_channelsBt->size());
    // In a plain window the button appears in place at once. The slide is kept for a maximised or
    // full-screen window.
    if (!m_isMaximized && !m_isFullScreen) {
        m_channelsBt->move(pos);
        m_channelsBt->show();
        return;
    }
    m_channelsBt->show();
    // The slide starts one button width left of the window's left edge: with the window at x 0 and
    // a button 40 wide it runs from x -40 to the final x, at an unchanged y.
    SlideIn(m_channelsBt, QPoint(W.x() - m_channelsBt->width(), pos.y()), pos);
}

void KvPlayer::HideChannelsBt() {
    m_channelsBt->hide();
    m_channelsBtShown = false;
    // A hover delay begun by ChannelsBtHoverEnter may still be running. Without the stop it would
    // run out after the button has gone.
    if (m_channelsBtHoverTimer.isActive()) {
        m_channelsBtHoverTimer.stop();
    }
}

// The strip has no place on the start page, so a call made there changes nothing, not even the
// flag.
void KvPlayer::ShowProgress() {
    if (stackedWidget->currentWidget() == startPage) {
        return;
    }
    const QRect W = geometry();
    const QPoint pos = ProgressStripPos(W, m_progressView->size());
    if (!m_isMaximized && !m_isFullScreen) {
        m_progressView->move(pos);
        m_progressView->show();
    } else {
        m_progressView->show();
        // The strip rises from the window's bottom edge: for a window at y 0 and 1080 high it
        // starts at y 1080 and ends at its resting place, with x unchanged.
        SlideIn(m_progressView, QPoint(pos.x(), W.y() + W.height()), pos);
    }
    m_progressShown = true;
    // A countdown begun before this call must not run on against the strip that has just been
    // shown.
    m_progressHideTimer.stop();
}

void KvPlayer::HideProgress() {
    m_progressView->hide();
    m_progressShown = false;
}

void KvPlayer::Showviocecontral() {
    m_volumeControl->move(VolumeControlPos(geometry(), g_titleBarHeight, m_volumeControl->size()));
    m_volumeControl->show();
    m_volumeShown = true;
}

void KvPlayer::HideViocecontral() {
    m_volumeControl->hide();
    m_volumeShown = false;
}

// The left column and the panels beside it.

void KvPlayer::ShowMainMenuBt() {
    // ShowPlayerListView and ShowMediaInfoView take measures from this button, so callers such as
    // ChannelsBtClicked place it before they open those panels.
    PlaceLeftColumn(m_mainMenuButton, true);
    m_mainMenuButton->show();
    m_mainMenuButtonShown = true;
}

void KvPlayer::HideMainMenuBt() {
    m_mainMenuButton->hide();
    m_mainMenuButtonShown = false;
}

void KvPlayer::ShowMainMenu() {
    PlaceLeftColumn(m_mainMenu, true);
    m_mainMenu->show();
    m_mainMenuShown = true;
    // The two monitors take turns: the signal monitor runs while the main menu is open and the
    // lock monitor while it is closed. HideMainMenu makes the opposite switch, so the two methods
    // must be changed together.
    MONITOR_StopStatusMonitor(MONITOR_TYPE_LOCK);
    MONITOR_StartStatusMonitor(MONITOR_TYPE_SIGNAL);
}

// There is no test of m_mainMenuShown, so a call with the menu already closed, as
// HideChildrenWindow can make, still stops the signal monitor and starts the lock monitor.
void KvPlayer::HideMainMenu() {
    m_mainMenu->ResetButtons();
    m_mainMenu->hide();
    m_mainMenuShown = false;
    MONITOR_StopStatusMonitor(MONITOR_TYPE_SIGNAL);
    MONITOR_StartStatusMonitor(MONITOR_TYPE_LOCK);
}

void KvPlayer::ShowPlayerListView() {
    const QRect MB = m_mainMenuButton->geometry();
    const QSize B = m_mainMenuButton->MainBt->size();
    // The list stands two pixels right of the button: a button at x 0 whose MainBt is 60 wide puts
    // it at x 62.
    const QPoint pos(MB.x() + B.width() + 2, MB.y());
    // An empty list is replaced by the no-item view. One flag, m_playListShown, stands for either,
    // so code that hides or moves the list has to handle both widgets.
    if (m_playList->IsEmpty()) {
        FixHeight(m_playListNoItemView, B.height());
        m_playListNoItemView->move(pos);
        m_playListNoItemView->show();
    } else {
        FixHeight(m_playList, B.height());
        m_playList->move(pos);
        m_playList->show();
        m_playList->setFocus();
        m_playList->SetCurrentIndex(m_currentIndex);
    }
    m_playListShown = true;
}

void KvPlayer::HidePlayerListView() {
    m_playList->hide();
    m_playListNoItemView->hide();
    m_playListShown = false;
    // ShowPlayerListView gave the keyboard focus to the list; the window takes it back here so
    // that keys reach it again.
    setFocus();
    // Changes to the list are saved when it closes, not one by one. HideChildrenWindow comes
    // through here too, so opening a full-area page such as the automatic search also saves them.
    // The lock is held until the manager's own changed mark is cleared.
    if (m_playListChanged) {
        m_playListChanged = false;
        PlayListLock lock;
        KvPlayerManager::GetInstance()->SaveCustomPlayList();
        KvPlayerManager::GetInstance()->SetPlayListChanged(false);
    }
}

void KvPlayer::ShowMediaInfoView() {
    {
        // The entry's texts may be replaced by another thread under this lock, so the view is
        // filled while it is held. The inner block releases it before the view is placed and
        // shown.
        PlayListLock lock;
        PlaylistItemInfo *entry = m_playList->GetItemAt(static_cast<unsigned int>(m_currentIndex));
        // Without an entry, or with one that has no channel, the view still opens and keeps what
        // it held before.
        if (entry && entry->pChannelsItem) {
            m_mediaInfoView->UpdateChannelInfo(entry);
        }
    }
    // The rectangle depends on the button's MainBt size and on the view's own height. Its width
    // alone is pinned, so the height stays the view's choice.
    const QRect rect =
        MediaInfoRect(geometry(), m_mainMenuButton->MainBt->size(), m_mediaInfoView->height());
    FixWidth(m_mediaInfoView, rect.width());
    m_mediaInfoView->move(rect.topLeft());
    m_mediaInfoView->show();
    m_mediaInfoShown = true;
}

void KvPlayer::HideMediaInfoView() {
    m_mediaInfoView->hide();
    m_mediaInfoShown = false;
}

void KvPlayer::ShowSearchView() {
    ShowBesideMainMenu(m_searchView, m_mainMenu->geometry());
    m_searchViewShown = true;
    // Raising the main menu last keeps it above the panel that has just opened beside it.
    m_mainMenu->raise();
    // The argument 0 means that the search panel stays: the settings menu, its panels and the
    // guide close.
    HideMainMenuChildView(0);
}

void KvPlayer::HideSearchView() {
    m_searchView->hide();
    m_searchViewShown = false;
}

void KvPlayer::ShowSettingView() {
    ShowBesideMainMenu(m_settingView, m_mainMenu->geometry());
    m_settingViewShown = true;
    m_mainMenu->raise();
    // With 1 the search panel and the guide close, while panels already open from the settings
    // menu are left alone.
    HideMainMenuChildView(1);
}

void KvPlayer::HideSettingView() {
    m_settingView->UncheckAllButtons();
    m_settingView->hide();
    m_settingViewShown = false;
}

void KvPlayer::ShowTvGuideView() {
    // Size and place are set on the first opening. A further call while the guide is open skips
    // them and goes on to refresh the contents below.
    if (!m_tvGuideShown) {
        const QRect M = m_mainMenu->geometry();
        m_tvGuideView->setMinimumSize(TvGuideWidth(geometry(), M), M.height());
        m_tvGuideView->setMaximumSize(TvGuideWidth(geometry(), M), M.height());
        m_tvGuideView->move(RightOfMainMenu(M));
        m_tvGuideView->show();
    }
    m_tvGuideShown = true;
    m_mainMenu->raise();
    // TvGuideViewNeedUpdate marks the guide as out of date, and the full update is paid for here,
    // once. Without that mark reloading the current page is enough.
    if (m_tvGuideNeedsUpdate) {
        m_tvGuideView->TvGuideUpdate();
        m_tvGuideNeedsUpdate = false;
    } else {
        m_tvGuideView->ReloadNowPage();
    }
    HideMainMenuChildView(2);
}

void KvPlayer::HideTvGuideView() {
    m_tvGuideView->hide();
    m_tvGuideShown = false;
    // The reset happens at closing, so the next opening does not begin on a page chosen earlier.
    m_tvGuideView->ResetToNowPage();
}

// Panels of the settings menu: they cascade from the settings menu S or
// from the audio-and-video menu A.

void KvPlayer::ShowChannelSearchView() {
    // Closes the other panels of the settings menu first, so that they do not lie over each other.
    // It closes this panel as well when it is already open, which is why the flag is set again
    // further down.
    HideSettingChildView();
    const QRect S = m_settingView->geometry();
    FixHeight(m_searchChannelView, S.height());
    // Just the corner of the cascade rectangle is used; the panel keeps its own width and takes
    // its height from the settings menu.
    m_searchChannelView->move(Cascade(S, kSettingMenuOverlap, geometry()).topLeft());
    m_searchChannelView->show();
    m_channelSearchShown = true;
    // The order matters, because the last one raised lies on top: the settings menu covers the
    // edge of the panel where they overlap, and the main menu covers the settings menu.
    m_settingView->raise();
    m_mainMenu->raise();
}
void KvPlayer::HideChannelSearchView() {
    m_searchChannelView->hide();
    m_channelSearchShown = false;
    m_searchChannelView->UncheckButtons();
}

void KvPlayer::ShowAudioVideoSettingView() {
    HideSettingChildView();
    const QRect S = m_settingView->geometry();
    FixHeight(m_audioVideoSettingView, S.height());
    m_audioVideoSettingView->move(Cascade(S, kSettingMenuOverlap, geometry()).topLeft());
    m_audioVideoSettingView->show();
    m_audioVideoSettingShown = true;
    m_settingView->raise();
    m_mainMenu->raise();
}

void KvPlayer::HideAudioVideoSettingView() {
    m_audioVideoSettingView->hide();
    m_audioVideoSettingView->UncheckAllButtons();
    m_audioVideoSettingShown = false;
}

// One widget holds the pages of two menus, and besideSettingMenu says which menu the page hangs
// from. Since there is a single widget and a single flag, opening a page replaces the one shown
// before.
void KvPlayer::ShowCommonSettingPage(QWidget *page, bool besideSettingMenu) {
    // A page of the settings menu closes all of that menu's panels, the audio-and-video menu among
    // them. A page of the audio-and-video menu must leave that menu open, since it is placed
    // against it, so just the shared page view is closed.
    if (besideSettingMenu) {
        HideSettingChildView();
    } else {
        HideAudioVideoSettingChildView();
    }
    m_commonSettingView->ui.SettingStacked->setCurrentWidget(page);
    PlaceCascade(
        m_commonSettingView,
        besideSettingMenu ? m_settingView->geometry() : m_audioVideoSettingView->geometry(), true);
    m_commonSettingView->show();
    m_commonSettingShown = true;
    if (besideSettingMenu) {
        ReLayer();
    } else {
        m_audioVideoSettingView->raise();
        m_settingView->raise();
        m_mainMenu->raise();
    }
}

void KvPlayer::ShowTeleTextSetting() {
    ShowCommonSettingPage(m_commonSettingView->ui.TeleTextSetting, true);
}

// Hides the shared view whatever page it shows. HideSettingChildView relies on this to close the
// on-screen language page and the audio-and-video pages too.
void KvPlayer::HideTeleTextSetting() {
    m_commonSettingView->hide();
    m_commonSettingShown = false;
}

void KvPlayer::ShowOSDLanguageSettingView() {
    ShowCommonSettingPage(m_commonSettingView->ui.OSDLanguageSettingView, true);
}

void KvPlayer::ShowAudioStreamSettingView() {
    ShowCommonSettingPage(m_commonSettingView->ui.AudioStreamSettingView, false);
}

// Has the same effect as HideTeleTextSetting and is the one call by which
// HideAudioVideoSettingChildView closes any page of the audio-and-video menu.
void KvPlayer::HideAudioStreamSettingView() {
    m_commonSettingView->hide();
    m_commonSettingShown = false;
}

void KvPlayer::ShowSubtitleLanguageSettingView() {
    ShowCommonSettingPage(m_commonSettingView->ui.SubtitleLanguageSettingView, false);
}

void KvPlayer::ShowZoomSettingView() {
    ShowCommonSettingPage(m_commonSettingView->ui.ZoomSettingView, false);
}

void KvPlayer::ShowAspectRatioSettingView() {
    ShowCommonSettingPage(m_commonSettingView->ui.AspectRatioSettingView, false);
}

void KvPlayer::ShowHardwareAccelerationView() {
    ShowCommonSettingPage(m_commonSettingView->ui.HardwareAccelerationView, false);
}

void KvPlayer::ShowForgrounSettingView() {
    ShowCommonSettingPage(m_commonSettingView->ui.ForgrounSettingView, false);
}

void KvPlayer::ShowChannelSortingView() {
    // Without this test a second call would run HideSettingChildView, which closes this very panel
    // and applies its pending order. With the panel open, a call just restores the stacking.
    if (!m_channelSortingShown) {
        HideSettingChildView();
        const QRect panel = Cascade(m_settingView->geometry(), kSettingMenuOverlap, geometry());
        FixSize(m_channelSortingView, panel.size());
        m_channelSortingView->move(panel.topLeft());
        m_channelSortingView->show();
        m_channelSortingShown = true;
        // The custom list is read under the play-list lock. The lock ends with this block, before
        // the windows are restacked.
        PlayListLock lock;
        m_channelSortingView->ReloadCustomList();
    }
    ReLayer();
}
void KvPlayer::HideChannelSortingView() {
    // HideSettingChildView calls this at each change of panel. The early return ties the applying
    // of a new order to the closing of a panel that was really open.
    if (!m_channelSortingShown) {
        return;
    }
    m_channelSortingView->hide();
    m_channelSortingShown = false;
    if (m_customListChanged) {
        // The mark is cleared before the order is applied, and the shown flag before that, so a
        // call that came back here meanwhile would not apply it a second time.
        m_customListChanged = false;
        ApplyChannelSorting(m_activeChannelList);
        KvPlayerManager::GetInstance()->SetPlayListChanged(false);
    }
}

void KvPlayer::ShowSWUpdatesView() {
    HideSettingChildView();
    const QRect S = m_settingView->geometry();
    const QRect panel = Cascade(S, kSettingMenuOverlap, geometry());
    FixHeight(m_swUpdatesView, S.height());
    // The cascade width is a limit here, not a fixed width, so the panel may be narrower than the
    // rectangle.
    m_swUpdatesView->setMaximumWidth(panel.width());
    m_swUpdatesView->move(panel.topLeft());
    m_swUpdatesView->show();
    m_swUpdatesShown = true;
    ReLayer();
}

void KvPlayer::HideSWUpdatesView() {
    m_swUpdatesView->hide();
    m_swUpdatesShown = false;
}

void KvPlayer::ShowKvFAQAndSupportView() {
    HideSettingChildView();
    PlaceCascade(m_faqView, m_settingView->geometry(), true);
    m_faqView->show();
    m_faqViewShown = true;
    ReLayer();
}

void KvPlayer::HideKvFAQAndSupportView() {
    if (!m_faqViewShown) {
        return;
    }
    m_faqView->hide();
    m_faqViewShown = false;
}

void KvPlayer::ShowKvManualView() {
    HideSettingChildView();
    PlaceCascade(m_manualView, m_settingView->geometry(), true);
    m_manualView->show();
    m_manualViewShown = true;
    ReLayer();
}

void KvPlayer::HideKvManualView() {
    if (!m_manualViewShown) {
        return;
    }
    m_manualView->hide();
    m_manualViewShown = false;
}

void KvPlayer::ShowTavelloTVServiceView() {
    // The stick is asked once for each opening. While the panel is up, further calls leave the
    // record alone and just restack the windows.
    if (!m_serviceViewShown) {
        HideSettingChildView();
        PlaceCascade(m_serviceView, m_settingView->geometry(), true);
        m_serviceView->show();
        m_serviceViewShown = true;
        // The stick's answer, or a zeroed record when none comes.
        customise_info_t info{};
        EnterTavelloTVService(reinterpret_cast<uint8_t *>(&info), sizeof info);
        m_serviceView->SetServiceInfo(&info);
    }
    ReLayer();
}

void KvPlayer::HideTavelloTVServiceView() {
    if (!m_serviceViewShown) {
        return;
    }
    // The shown record is dropped at closing; the next opening asks the stick again and fills the
    // view anew.
    m_serviceView->ClearServiceInfo();
    m_serviceView->hide();
    m_serviceViewShown = false;
}

// CI menus.

void KvPlayer::ShowCiDialog() {
    // While the CI menu, a channel search or the start screen is up the request is dropped, not
    // kept for later; a caller that still wants the dialog has to ask again.
    if (m_ciMenuShown || m_manualSearchShown || m_autoSearchShown || m_initialViewShown) {
        return;
    }
    m_ciDialog->move(Centred(geometry(), m_ciDialog->size()));
    m_ciDialog->SetButtonPage(1);
    m_ciDialog->show();
    m_ciDialogShown = true;
    HideMessageBox();
}

void KvPlayer::HideCiDialog() {
    if (!m_ciDialogShown) {
        return;
    }
    m_ciDialog->hide();
    m_ciDialogShown = false;
}

void KvPlayer::HideCiMenu() {
    if (!m_ciMenuShown) {
        return;
    }
    m_ciMenuPage->hide();
    m_ciMenuShown = false;
}

// Full-area pages over the picture.

void KvPlayer::ShowAutoSearchView() {
    PlaceFullArea(m_autoSearchView, true);
    m_autoSearchView->show();
    m_autoSearchShown = true;
    HideMessageBox();
    // Closes the menus and panels that would otherwise stay open with the search page. It goes
    // through HidePlayerListView, so a changed list is saved before the search page is used.
    HideChildrenWindow();
    m_autoSearchView->update();
}
void KvPlayer::HideAutoSearchView() {
    m_autoSearchView->hide();
    m_autoSearchShown = false;
    // The picture goes back from the preview to the main video window.
    m_autoSearchRunning = false;
    // m_autoSearchRunning is already false at this point, so a resize request made by
    // VideoRenderViewResize from now on also names the main video window. The request goes out
    // before SwitchToChannel, so that the channel is not started against the preview.
    PostVideoWindowRequest(DECODER_CHANGE_VIDEO_HWD, m_videoRenderView->winId());
    setFocus();
    SwitchToChannel();
    // Ends with the channel list open, as after a click on the channels button. On the start page
    // that call returns at once.
    ChannelsBtClicked();
}
void KvPlayer::ShowTeletextView() {
    PlaceFullArea(m_teletextView, true);
    m_teletextView->show();
    m_teletextShown = true;
    m_teletextView->ResetPageEdit();
    // The subtitle view gives up its teletext object while the teletext page is open;
    // HideTeletextView opens the current subtitle again.
    m_subtitleView->CloseTeleTextObject();
    HideMainMenu();
    HideMainMenuBt();
    HideMediaInfoView();
}

void KvPlayer::HideTeletextView() {
    m_teletextView->hide();
    m_mediaInfoView->OpenCurrentSubtitle();
    m_teletextShown = false;
    setFocus();
}

void KvPlayer::ShowKvupMediaview() {
    PlaceFullArea(m_subtitleView, true);
    m_subtitleView->show();
    m_subtitleViewShown = true;
    setWindowState(Qt::WindowActive);
}

void KvPlayer::ShowSubtitleView() {
    m_subtitleView->ShowSubtitle();
}

void KvPlayer::ShowChannelDetailedInfoView() {
    // A view that is already open keeps its place and its stacking.
    if (m_channelDetailsShown) {
        return;
    }
    const QRect M = m_mainMenu->geometry();
    // Spans the window from the main menu's corner at the menu's height, four pixels narrower than
    // the window: 1280 gives 1276. It is raised afterwards because it covers the main menu itself.
    FixSize(m_channelDetailsView, QSize(geometry().width() - 4, M.height()));
    m_channelDetailsView->move(M.topLeft());
    m_channelDetailsView->show();
    m_channelDetailsShown = true;
    m_channelDetailsView->raise();
}
void KvPlayer::HideChannelDetailedInfoView() {
    if (!m_channelDetailsShown) {
        return;
    }
    m_channelDetailsView->hide();
    // The old channel's data goes now, so that it does not flash up at the next opening.
    m_channelDetailsView->ClearInfo();
    m_channelDetailsShown = false;
}

void KvPlayer::ShowKvSignalInfoView() {
    {
        PlayListLock lock;
        // The logo is set under the lock, since the entry belongs to the play list. Without an
        // entry the view opens with the logo it had.
        if (PlaylistItemInfo *entry =
                m_playList->GetItemAt(static_cast<unsigned int>(m_currentIndex))) {
            m_signalInfoView->SetChannelLogo(entry);
        }
    }
    m_signalInfoView->move(
        SignalInfoPos(geometry(), m_mainMenu->geometry(), m_signalInfoView->size()));
    m_signalInfoView->show();
}

void KvPlayer::HideKvSignalInfoView() {
    m_signalInfoView->hide();
}

void KvPlayer::ShowNoServiceMessageBox() {
    // A box that is already up is left where it is, so repeated notices do not pull it back to the
    // centre.
    if (!m_noServiceBox->isHidden()) {
        return;
    }
    m_noServiceBox->show();
    // Showing first lets Qt settle the box's size from its contents. The centre is worked out from
    // that size, so the move has to come second.
    m_noServiceBox->move(Centred(geometry(), m_noServiceBox->size()));
}

void KvPlayer::HideNoServiceMessageBox() {
    if (!m_noServiceBox->isHidden()) {
        m_noServiceBox->hide();
    }
}

void KvPlayer::ShowStickNotReadyMessageBox() {
    if (!m_deviceNotReadyBox->isHidden()) {
        return;
    }
    m_deviceNotReadyBox->show();
    m_deviceNotReadyBox->move(Centred(geometry(), m_deviceNotReadyBox->size()));
}

void KvPlayer::HideStickNotReadyMessageBox() {
    if (!m_deviceNotReadyBox->isHidden()) {
        m_deviceNotReadyBox->hide();
    }
}

void KvPlayer::HideNoSignalMessageBox() {
    m_noSignalBox->hide();
}

void KvPlayer::ShowInitialView() {
    RestoreFromMinimised(this);
    PlaceFullArea(m_initialView, true);
    m_initialView->show();
    m_initialViewShown = true;
    // HideChildrenWindow covers the menus and panels but not the strips and message boxes, so
    // those are hidden one by one after it.
    HideChildrenWindow();
    HideChannelsBt();
    HideViocecontral();
    HideProgress();
    HideMessageBox();
}

void KvPlayer::HideInitialView() {
    m_initialView->SetMode(InitialView::kSearching);
    // Shown again in the meantime, the start screen stays up.
    QTimer::singleShot(m_options.timings.startScreenHideMs, m_initialView, [this] {
        if (!m_initialViewShown) {
            m_initialView->hide();
        }
    });
    // The flag falls at once, while the widget stays up until the timer fires. In between,
    // PlaceShownOverlays no longer follows it and ShowCiDialog is no longer held back by it. The
    // timer's function reads the flag when it fires, not now.
    m_initialViewShown = false;
}

void KvPlayer::ShowlayerView() {
    RestoreFromMinimised(this);
    PlaceFullArea(m_statusLayer, true);
    m_statusLayer->show();
    m_layerShown = true;
}

void KvPlayer::HidelayerView() {
    m_statusLayer->hide();
    m_layerShown = false;
}

void KvPlayer::ShowNoStickMessage() {
    RestoreFromMinimised(this);
    m_noStickLayer->SetMode(0);
    PlaceFullArea(m_noStickLayer, true);
    m_noStickLayer->show();
    m_noStickLayerShown = true;
    // Qt keeps override cursors on a stack, so each restore must match one that was set. The flag
    // allows a single restore for a hidden cursor and leaves the stack alone otherwise.
    if (m_cursorHidden) {
        QApplication::restoreOverrideCursor();
        m_cursorHidden = false;
    }
    HideChildrenWindow();
    HideChannelsBt();
    HideViocecontral();
    HideProgress();
    HideMessageBox();
}

void KvPlayer::HideNoStickMessage() {
    m_noStickLayer->hide();
    m_noStickLayerShown = false;
}

void KvPlayer::ShowNoSignalLayer() {
    if (m_noSignalLayerShown) {
        return;
    }
    RestoreFromMinimised(this);
    PlaceFullArea(m_noSignalLayer, true);
    m_noSignalLayer->show();
    m_noSignalLayerShown = true;
    // Each lower() goes beneath everything before it, so the three end with the fingerprint view
    // at the bottom, the subtitle view above it and this layer above both. The window itself is
    // then raised.
    m_noSignalLayer->lower();
    m_subtitleView->lower();
    m_fingerPrintView->lower();
    raise();
}

void KvPlayer::HideNoSignalLayer() {
    m_noSignalLayer->hide();
    m_noSignalLayerShown = false;
}

// Group operations.

void KvPlayer::HideChildrenWindow() {
    HidePlayerListView();
    HideMainMenuBt();
    HideMainMenu();
    HideMainMenuChildView(3);
    HideMediaInfoView();
}

// The number names the panel that stays open: 0 the search, 1 the settings menu, 2 the guide; 3
// closes them all. Any other value does nothing.
void KvPlayer::HideMainMenuChildView(int viewType) {
    switch (viewType) {
    case 0:
        HideSettingView();
        HideSettingChildView();
        HideTvGuideView();
        break;
    case 1:
        HideSearchView();
        HideTvGuideView();
        break;
    case 2:
        HideSettingView();
        HideSettingChildView();
        HideSearchView();
        break;
    case 3:
        HideSettingView();
        HideSettingChildView();
        HideSearchView();
        HideTvGuideView();
        break;
    default:
        break;
    }
}

void KvPlayer::HideSettingChildView() {
    HideChannelSearchView();
    HideCiMenu();
    // More than a hide: if the sorting panel is open and its list was changed, the new order is
    // applied here, so opening another settings panel commits it.
    HideChannelSortingView();
    HideTeleTextSetting();
    HideAudioVideoSettingView();
    HideSWUpdatesView();
    HideKvFAQAndSupportView();
    HideKvManualView();
    HideTavelloTVServiceView();
}

void KvPlayer::HideAudioVideoSettingChildView() {
    HideAudioStreamSettingView();
}

void KvPlayer::HideMessageBox() {
    HideNoSignalMessageBox();
    HideNoServiceMessageBox();
    HideStickNotReadyMessageBox();
}

// From bottom to top this gives the audio-and-video menu, the channel search, the settings menu
// and the main menu. A panel that was just shown and is not in the list ends up under them where
// they overlap.
void KvPlayer::ReLayer() {
    m_audioVideoSettingView->raise();
    m_searchChannelView->raise();
    m_settingView->raise();
    m_mainMenu->raise();
}

// Just leaves a mark, so it is cheap to call often; ShowTvGuideView does the work and clears it.
void KvPlayer::TvGuideViewNeedUpdate() {
    m_tvGuideNeedsUpdate = true;
}

// Re-placing on resize and move.

void KvPlayer::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    PlaceShownOverlays(true);
}

void KvPlayer::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    // Move events that arrive during such a drag do not place the overlays from here.
    if (m_dragMoveActive) {
        return;
    }
    PlaceShownOverlays(false);
}

// The order of the steps carries the result, because later ones read geometry set by earlier ones:
// the main menu and its button come before the panels beside them, the settings menu before its
// cascades, and the audio-and-video menu before the page view. Moved out of order, a panel would
// trail one event behind its menu. A new overlay goes after the one it is measured from.
void KvPlayer::PlaceShownOverlays(bool withSizes) {
    if (!m_mainMenu) {
        return; // the children are not made yet
    }
    const QRect W = geometry();
    const int T = g_titleBarHeight;
    // The title bar takes room outside full screen alone: with a bar of 30, t is 30 in a window
    // and 0 in full screen.
    const int t = m_isFullScreen ? 0 : T;
    if (m_manualSearchShown) {
        PlaceFullArea(m_manualSearchView, withSizes);
    }
    if (m_teletextShown) {
        PlaceFullArea(m_teletextView, withSizes);
    }
    // This is the free height above the volume control when it is centred below the title bar, and
    // the same height is left beneath it. A window 1080 high, a bar of 30 and a control of 250
    // give 400 for both zones.
    m_rightZoneTop = (W.height() - T - m_volumeControl->height()) / 2;
    m_rightZoneBottom = m_rightZoneTop;
    if (m_fingerPrintShown) {
        const QRect picture = PictureSize(W, t, VideoView->size());
        if (withSizes) {
            FixSize(m_fingerPrintView, picture.size());
        }
        MoveTopLevel(*m_fingerPrintView, picture.topLeft());
    }
    if (m_channelDetailsShown) {
        const QRect picture = PictureSize(W, t, VideoView->size());
        if (withSizes) {
            FixSize(m_channelDetailsView, picture.size());
        }
        MoveTopLevel(*m_channelDetailsView, picture.topLeft());
    }
    if (m_autoSearchShown) {
        PlaceFullArea(m_autoSearchView, withSizes);
    }
    // The flag alone is not enough for this view; while it is hidden it is not moved or resized.
    if (m_subtitleViewShown && !m_subtitleView->isHidden()) {
        PlaceFullArea(m_subtitleView, withSizes);
    }
    if (m_mainMenuShown) {
        PlaceLeftColumn(m_mainMenu, withSizes);
    }
    if (m_mainMenuButtonShown) {
        PlaceLeftColumn(m_mainMenuButton, withSizes);
    }
    if (m_playListShown) {
        const QRect MB = m_mainMenuButton->geometry();
        const QPoint pos(MB.x() + m_mainMenuButton->MainBt->width(), MB.y());
        // Both widgets are moved, since m_playListShown does not tell which of them is visible.
        for (QWidget *panel :
             {static_cast<QWidget *>(m_playListNoItemView), static_cast<QWidget *>(m_playList)}) {
            if (withSizes) {
                FixHeight(panel, MB.height());
            }
            MoveTopLevel(*panel, pos);
        }
    }
    // The menus right of the main menu take the full-area height.
    const int menuHeight = m_isFullScreen ? W.height() : W.height() - T - 4;
    if (m_searchViewShown) {
        if (withSizes) {
            // In full screen the menu gets the whole window height; otherwise the title bar and
            // four pixels come off, so 720 with a bar of 30 leaves 686.
            FixHeight(m_searchView, menuHeight);
        }
        MoveTopLevel(*m_searchView, RightOfMainMenu(m_mainMenu->geometry()));
    }
    if (m_settingViewShown) {
        if (withSizes) {
            FixHeight(m_settingView, menuHeight);
        }
        MoveTopLevel(*m_settingView, RightOfMainMenu(m_mainMenu->geometry()));
    }
    if (m_tvGuideShown) {
        const QRect M = m_mainMenu->geometry();
        if (withSizes) {
            FixSize(m_tvGuideView, QSize(TvGuideWidth(W, M), M.height()));
        }
        MoveTopLevel(*m_tvGuideView, RightOfMainMenu(M));
    }
    if (m_channelSearchShown || m_channelSortingShown) {
        const QRect panel = Cascade(m_settingView->geometry(), kSettingMenuOverlap, W);
        const int height = FullArea(W, T, m_isFullScreen).height();
        if (m_channelSearchShown) {
            if (withSizes) {
                FixHeight(m_searchChannelView, height);
            }
            MoveTopLevel(*m_searchChannelView, panel.topLeft());
        }
        if (m_channelSortingShown) {
            if (withSizes) {
                FixSize(m_channelSortingView, QSize(panel.width(), height));
            }
            MoveTopLevel(*m_channelSortingView, panel.topLeft());
        }
    }
    if (m_audioVideoSettingShown) {
        if (withSizes) {
            FixHeight(m_audioVideoSettingView, menuHeight);
        }
        MoveTopLevel(*m_audioVideoSettingView,
                     Cascade(m_settingView->geometry(), kSettingMenuOverlap, W).topLeft());
    }
    if (m_commonSettingShown) {
        QWidget *page = m_commonSettingView->ui.SettingStacked->currentWidget();
        // The flag given to ShowCommonSettingPage is not stored, so the menu is found again from
        // the current page. A new page that hangs from the settings menu has to be added to this
        // test, or the first resize or move will put it beside the audio-and-video menu.
        const bool besideSettingMenu = page == m_commonSettingView->ui.TeleTextSetting ||
                                       page == m_commonSettingView->ui.OSDLanguageSettingView;
        PlaceCascade(m_commonSettingView,
                     besideSettingMenu ? m_settingView->geometry()
                                       : m_audioVideoSettingView->geometry(),
                     withSizes);
    }
    if (m_swUpdatesShown) {
        const QRect panel = Cascade(m_settingView->geometry(), kSettingMenuOverlap, W);
        if (withSizes) {
            m_swUpdatesView->setMaximumWidth(panel.width());
            FixHeight(m_swUpdatesView, m_isFullScreen ? W.height() : W.height() - T - 2);
        }
        MoveTopLevel(*m_swUpdatesView, panel.topLeft());
    }
    if (m_mediaInfoShown) {
        const QRect rect =
            MediaInfoRect(W, m_mainMenuButton->MainBt->size(), m_mediaInfoView->height());
        if (withSizes) {
            FixWidth(m_mediaInfoView, rect.width());
        }
        MoveTopLevel(*m_mediaInfoView, rect.topLeft());
    }
    if (m_faqViewShown) {
        PlaceCascade(m_faqView, m_settingView->geometry(), withSizes);
    }
    if (m_manualViewShown) {
        PlaceCascade(m_manualView, m_settingView->geometry(), withSizes);
    }
    if (m_serviceViewShown) {
        PlaceCascade(m_serviceView, m_settingView->geometry(), withSizes);
    }
    // The picture depends on the size of the video area, which a move does not change.
    if (withSizes) {
        FitRenderViewToPicture();
    }
    if (m_initialViewShown) {
        PlaceFullArea(m_initialView, withSizes);
    }
    if (m_layerShown) {
        PlaceFullArea(m_statusLayer, withSizes);
    }
    if (m_noStickLayerShown) {
        PlaceFullArea(m_noStickLayer, withSizes);
    }
    if (m_noSignalLayerShown) {
        PlaceFullArea(m_noSignalLayer, withSizes);
    }
    if (withSizes) {
        // The smaller ratio is taken so that the content fits both ways: 1280 by 1024 gives 0.667
        // across and 0.948 down, so 0.667 is used.
        const double scale = std::min(W.width() / 1920.0, W.height() / 1080.0);
        // All four layers get the factor, hidden ones too, so that one shown later already has the
        // right scale.
        m_initialView->SetScaleFactor(scale);
        m_statusLayer->SetScaleFactor(scale);
        m_noStickLayer->SetScaleFactor(scale);
        m_noSignalLayer->SetScaleFactor(scale);
    }
}

// The picture and the programme data.

void KvPlayer::FitRenderViewToPicture() {
    // Resize handling can come here, so a render view that does not exist yet is passed over.
    if (!m_videoRenderView) {
        return;
    }
    QRect region;
    CalVideoDisplayRegion(&region);
    FixSize(m_videoRenderView, region.size());
}

// The rectangle is in the video widget's own coordinates, because rect() starts at 0,0, and it
// depends on m_aspectMode. ApplyPictureFormat therefore stores the mode before it calls this. The
// pointer is written without a test and must not be null.
void KvPlayer::CalVideoDisplayRegion(QRect *m_rect) {
    *m_rect = VideoDisplayRegion(ViedeoWidget->rect(), m_aspectMode);
}

void KvPlayer::RefreshUI() {
    {
        // The refresh thread replaces the display records' texts under the
        // lock; every read below happens while it is held.
        PlayListLock lock;
        if (m_playListShown) {
            m_playList->RefreshItems();
        }
        PlaylistItemInfo *entry = m_playList->GetItemAt(static_cast<unsigned int>(m_currentIndex));
        // The current index may have no entry, or an entry without a channel; the strips then keep
        // their last texts.
        if (entry && entry->pChannelsItem) {
            if (m_progressShown) {
                m_progressView->UpdateChannelInfo(entry);
            }
            if (m_mediaInfoShown) {
                m_mediaInfoView->UpdateChannelInfo(entry);
            }
        }
    }
    // The guide is refreshed after the lock has been released, so nothing in this part may count
    // on the play list holding still.
    if (m_tvGuideShown) {
        // Counts the refreshes made while the guide is shown. From 1, the values 1 to 4 each
        // refresh one more channel; 5 refreshes the visible page and sets the counter back to 1,
        // so every fifth call does the larger work. A start at 0 does it on the first call.
        const int count = m_guideRefreshCount++;
        if (count % 5 == 0) {
            m_tvGuideView->RefreshVisiblePage();
            m_guideRefreshCount = 1;
        } else {
            m_tvGuideView->RefreshNextChannel();
        }
    }
}
