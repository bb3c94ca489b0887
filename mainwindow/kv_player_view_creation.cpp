// KvPlayer: creating its children (the views and overlays, the message
// boxes, the video area, the guide refresh and network check threads), the
// title bar and the first geometry.
#include "kv_player.h"

#include "hardware_acceleration_check.h"
#include "overlay_geometry.h"
#include "window_position_sync.h"

#include "channels_bt.h"
#include "guide/search_view.h"
#include "guide/tv_guide_view.h"
#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_teletext_viewport.h"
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
#include "overlays/player/widget_video_surface.h"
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

#include "kv_network_check_thread.h"
#include "kv_network_manager.h"
#include "kv_player_manager.h"
#include "kv_update_manager.h"
#include "refresh_epg_date_thread.h"

#include <QApplication>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QSpacerItem>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// Builds the player window in one pass: window flags, title bar and geometry first, then the
// background checks, the overlays, the video area and the message boxes. Later steps use what
// earlier ones made, so the order matters: the geometry reads the scaled title bar, the message
// boxes and the hardware check need the views, and the final sizing needs the render view. The
// window watches many of its children through event filters, so their mouse and key events end in
// its own handlers. KvPlayerClose takes the overlays and the controller down again.
void KvPlayer::CreateChildren() {
    // The stored stacking choice is in the flags before the window has a
    // native window, so the settings load's choice changes nothing: a change
    // later would make the native window anew, above every overlay.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint | StoredStackingHint());
    // The overlays are placed from the positions of the window and of each
    // other: Qt must hold those the window manager gave them.
    new WindowPositionSync(this);
    ScaleTitleBar();
    // Without tracking, Qt delivers mouse moves only while a button is held. The resize cursor at
    // the edges, the hover strips and the return of a hidden cursor all depend on moves with no
    // button down.
    setMouseTracking(true);
    // The margin of the windowed state. KvPlayerShowFullScrenn sets it to 0 and KvPlayerShownor
    // back to 2, so a new value must be changed there too.
    gridLayout_2->setContentsMargins(2, 2, 2, 2);
    SetKeepAwake(true);
    m_aspectMode = 0;
    SetInitialGeometry();

    const QString title = QStringLiteral("Tavello TV Player (v%1)")
                              .arg(KvPlayerManager::GetInstance()->GetPlayerVersion());
    setWindowTitle(title);
    WindowsTitle->setText(title);

    StartNetworkCheck();
    const QString dataPath = KvPlayerManager::GetInstance()->GetDataPath();
    m_playerDownloader = new KvNetWorkManager(dataPath, this);
    m_stickDownloader = new KvNetWorkManager(dataPath, this);

    m_epgRefreshThread = new RefreshEpgDateThread(this);
    m_wiring.SetStep("CreateChildren");
    m_wiring.Connect(m_epgRefreshThread, "m_epgRefreshThread", SIGNAL(UpdateEpgInfoSucceed()), this,
                     "the window", SLOT(RefreshUI()));
    m_wiring.Connect(m_epgRefreshThread, "m_epgRefreshThread", SIGNAL(finished()),
                     m_epgRefreshThread, "m_epgRefreshThread", SLOT(deleteLater()));
    m_epgRefreshThread->start(QThread::InheritPriority);

    // Page 0 goes with the windowed state: KvPlayerShowmax switches to 1 and KvPlayerShownor back
    // to 0.
    MaxNorSatcke->setCurrentIndex(0);
    stackedWidget->setCurrentWidget(mediaView);
    startPage->setMouseTracking(true);
    TitleWidget->setMouseTracking(true);
    mediaView->setMouseTracking(true);
    // eventFilter compares the watched object with these pointers, to pass mouse events on to the
    // window and to follow resizes of the title bar and the video area. The cast gives the braced
    // list a single element type, which the loop needs to deduce it.
    for (QWidget *watched :
         {TitleWidget, mediaView, static_cast<QWidget *>(TavelloLogoView), startPage, VideoView}) {
        watched->installEventFilter(this);
    }

    // CreateMessageBoxes fills in boxes that CreateViews makes, so it cannot move ahead of it.
    CreateViews();
    CreateVideoArea();
    CreateMessageBoxes();

    m_insertStickBox = new UIMessageBox(this);
    m_insertStickBox->hide();
    m_enqInputBox = new EnqInputMessageBox(this);
    m_channelSortingView = new ChannelSortingView(this);
    m_channelSortingView->hide();
    m_channelDetailsView = new ChannelDetailedInfoView(this);

    // The controller exists since CreateViews. Its callbacks are registered after the views, the
    // video area and the boxes have been made.
    m_controller->RegisterCallbacks();
    m_playListRefreshTimer = new QTimer(this);

    RunHardwareAccelerationCheck();

    QRect region;
    CalVideoDisplayRegion(&region);
    // Equal minimum and maximum pin the render view to the picture's size; the layout's spacers
    // take up the rest of the area. PlaceForModeChange lifts the minimum again so that the area
    // can shrink.
    m_videoRenderView->setMinimumSize(region.size());
    m_videoRenderView->setMaximumSize(region.size());
    m_settingView->SetCiMenuEnabled(false);
    m_settingView->SetTavelloTVServiceEnabled(false);

    retryButton_2->setDefault(true);
    exitButton_2->setDefault(true);
    NextButton_7->setDefault(true);
    NextButton_7->hide();

    m_processingMovie.setFileName(m_processingGifPath);
    // A QTimer repeats by default; single shot makes one start give one timeout.
    m_channelsBtHoverTimer.setSingleShot(true);
    m_moreInfoHoverTimer.setSingleShot(true);
}

// See docs/decisions/0014-title-bar-minimum-height.md.
void KvPlayer::ScaleTitleBar() {
    // Before the first show the form's fixed sizes are the present ones. The
    // style's title-bar height may grow the bar, never shrink it below the
    // form's: a smaller one (25 in the Fusion style) cramps the buttons.
    const int T =
        std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight), TitleWidget->minimumHeight());
    // Taken before the new minimum height is set, or the ratio would come out as 1. With a form
    // height of 30 and a style height of 36, r is 1.2 and a 40 by 30 button becomes 48 by 36. If
    // the style's bar is lower than the form's, r is 1 and the buttons keep their size.
    const double r = static_cast<double>(T) / TitleWidget->minimumHeight();
    TitleWidget->setMinimumHeight(T);
    TitleWidget->setMaximumHeight(T);
    const QSize S(static_cast<int>(minBt->minimumWidth() * r),
                  static_cast<int>(minBt->minimumHeight() * r));
    for (QPushButton *button : {minBt, maxBt, norBt, closeBt}) {
        button->setMinimumSize(S);
        button->setMaximumSize(S);
    }
    // Set by hand because the event filter that follows the title bar's resizes is not installed
    // yet. The end of a window drag uses this height.
    g_titleBarHeight = T;
}

// Opens the window at the default size, or a smaller one of the same proportions, centred across
// the chosen area. Must run after ScaleTitleBar, since the title bar's height is added to the
// picture's.
void KvPlayer::SetInitialGeometry() {
    // A virtual desktop of several screens: the screen under the cursor;
    // else the whole desktop.
    QScreen *primary = QGuiApplication::primaryScreen();
    // The list of virtual siblings includes the screen itself, so more than one means at least two
    // screens.
    const bool virtualDesktop = primary->virtualSiblings().size() > 1;
    QRect area = primary->virtualGeometry();
    if (virtualDesktop) {
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        // screenAt gives null when no screen lies under the point; the primary screen then stands
        // in.
        area = (screen ? screen : primary)->geometry();
    }
    const int W = area.width();
    const int H = area.height();
    // Moves the window onto the chosen screen: for a 1920 wide screen starting at x 1920, a 1280
    // wide window gets x = 1920 + 320 = 2240.
    const int X = virtualDesktop ? area.x() : 0;
    const int T = TitleWidget->minimumHeight(); // as ScaleTitleBar left it
    // The comparisons are strict and separate: a screen exactly as wide as the default gives the
    // minimum width, and one dimension may fall back while the other does not. The ratio step
    // below then brings the two together.
    double w = W > m_defaultWidth ? m_defaultWidth : minimumWidth();
    double h = H > m_defaultHeight + T ? m_defaultHeight : minimumHeight();
    const double ratio = static_cast<double>(m_defaultWidth) / m_defaultHeight;
    // The dimension that is too large for the ratio is cut, so neither grows here. Say the default
    // is 1280 by 720 and the height fell back to 540: 1280 / 540 is about 2.37, above 1.78, so the
    // width becomes 540 * 1280 / 720 = 960.
    if (ratio < w / h) {
        w = h * m_defaultWidth / m_defaultHeight;
    } else {
        h = w * m_defaultHeight / m_defaultWidth;
    }
    const int wi = static_cast<int>(w);
    const int hi = static_cast<int>(h);
    setGeometry(X + (W - wi) / 2, (H - hi) / 2, wi, hi + T);
    // Dragging the title bar across a virtual desktop replaces this limit with one from the screen
    // under the cursor.
    setMaximumSize(W, H);
}

// A view that eventFilter tests for needs its filter installed here, or that branch never runs for
// it. A new overlay may also need an entry in MoveShownOverlaysBy, to follow a window drag, and in
// KvPlayerClose.
void KvPlayer::CreateViews() {
    m_initialView = new InitialView(this);
    m_initialView->installEventFilter(this);
    m_statusLayer = new Layer(this);
    m_statusLayer->installEventFilter(this);
    m_noStickLayer = new Layer(this);
    m_noStickLayer->installEventFilter(this);
    // Passes all its mouse events on to the window, whereas the two plain layers above pass on
    // just the double click.
    m_noSignalLayer = new NoSignalLayer(this);
    m_noSignalLayer->installEventFilter(this);
    m_channelsBt = new ChannelsBt(this);
    m_progressView = new ProgressView(this);
    m_progressView->installEventFilter(this);
    m_volumeControl = new VioceContralBt(this);
    m_volumeControl->installEventFilter(this);
    m_playList = new PlayList(this);
    m_playListNoItemView = new PlayListNoitemView(this);
    m_mediaInfoView = new MediaInfoView(this);
    m_mediaInfoView->installEventFilter(this);
    m_mainMenu = new MainMenu(this);
    m_mainMenuButton = new MainMenuButton(this);
    m_mainMenuButton->installEventFilter(this);
    m_mainMenu->installEventFilter(this);
    m_searchView = new SearchView(this);
    m_settingView = new SettingView(this);
    m_settingView->installEventFilter(this);
    m_searchChannelView = new SearchChannelView(this);
    m_manualSearchView = new ManualSearchView(this);
    m_manualSearchView->installEventFilter(this);
    m_subtitleView = new KvUpMediaView(this);
    m_subtitleView->installEventFilter(this);
    m_teletextView = new KvTeletextView(this);
    m_commonSettingView = new CommonSettingView(this);
    m_commonSettingView->installEventFilter(this);
    // The filter sits on the inner viewport, not on the teletext view, because that is the object
    // eventFilter compares with.
    m_teletextView->TeleTextViewPort->installEventFilter(this);
    m_fingerPrintView = new FingerPrintView(this);
    m_fingerPrintView->installEventFilter(this);
    m_mailMessageView = new MailMessageView(this);
    m_mailNotifyView = new MailMessageNotifyView(this);
    m_mailMessageList = new MailMessageList(this);
    m_ciMenuPage = new CiMenu(this);
    m_ciDialog = new CiMenu(this);
    // KvPlayerClose deletes the controller before it closes the views, after detaching the
    // teletext and subtitle views from it.
    m_controller = new KvController(this);
    m_tvGuideView = new TvGuideView(this);
    m_audioVideoSettingView = new AudioAndVideoSettingView(this);
    m_audioVideoSettingView->installEventFilter(this);
    m_swUpdatesView = new SWUpdatesView(this);
    m_noServiceBox = new UIMessageBox(this);
    m_noSignalBox = new UIMessageBox(this);
    m_infoBox = new UIMessageBox(this);
    m_autoSearchView = new AutoSearchView(this);
    m_autoSearchView->installEventFilter(this);
    // The preview shows the picture once its handle is handed over.
    new WidgetVideoSurface(m_autoSearchView->mediaView);
    m_faqView = new KvFAQAndSupportView(this);
    m_manualView = new KvManualView(this);
    m_serviceView = new TavelloTVServiceView(this);
    m_signalInfoView = new KvSignaleInfo(this);
}

// Centres the render view in VideoView by surrounding it with stretchable spacers: a row with one
// on the left and right, inside a column with one above and below. In a 1000 by 600 area, a
// picture pinned to 960 by 540 leaves 20 at each side and 30 above and below.
void KvPlayer::CreateVideoArea() {
    auto *grid = new QGridLayout();
    grid->setContentsMargins(0, 0, 0, 0);
    auto *column = new QVBoxLayout();
    column->setSpacing(0);
    // The size hint of 0 lets the spacer vanish when the picture fills the height.
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Preferred));
    auto *row = new QHBoxLayout();
    row->setSpacing(0);
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    m_videoRenderView = new VideoRenderView(VideoView);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(0);
    policy.setVerticalStretch(0);
    // The new policy replaces the widget's whole policy, so its height-for-width flag is carried
    // over by hand.
    policy.setHeightForWidth(m_videoRenderView->sizePolicy().hasHeightForWidth());
    m_videoRenderView->setSizePolicy(policy);
    // Tracking is set per widget and not inherited from the window, so the render view needs its
    // own.
    m_videoRenderView->setMouseTracking(true);
    m_videoRenderView->setStyleSheet(QStringLiteral("background-color:#000000;"));
    row->addWidget(m_videoRenderView);
    row->addItem(new QSpacerItem(0, 0, QSizePolicy::Preferred, QSizePolicy::Minimum));
    column->addLayout(row);
    column->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Preferred));
    grid->addLayout(column, 0, 0, 1, 1);
    // Qt refuses a second layout on a widget, so VideoView must not have one before this.
    VideoView->setLayout(grid);
}

void KvPlayer::CreateMessageBoxes() {
    const auto setUp = [](UIMessageBox *box, const QString &title, const QString &text) {
        // Non-modal, so the main window still takes input while a box is up; a click on the
        // picture can then close the no-service box.
        box->setWindowModality(Qt::NonModal);
        box->SetPage(0);
        box->SetTitle(title);
        box->SetContent(text);
        // Replaces the flags as a whole, making the box a frameless top-level window although it
        // has a parent.
        box->setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    };
    setUp(m_noServiceBox, tr("Warning"), tr("Service Not Exist!"));
    setUp(m_noSignalBox, tr("Warning"), tr("No signal!"));
    m_deviceNotReadyBox = new UIMessageBox(this);
    setUp(m_deviceNotReadyBox, tr("Warning"), tr("Device Not Ready!"));
    setUp(m_infoBox, tr("info Message"), QString());
}

// A checker path from the options wins over the standard one. A result of 0 or more enables the
// hardware acceleration setting, a negative one disables it. The settings view must exist by now.
void KvPlayer::RunHardwareAccelerationCheck() {
    const QString path = m_options.dxvaCheckerPath.isEmpty() ? HardwareAccelerationCheckerPath()
                                                             : m_options.dxvaCheckerPath;
    // The leading :: picks the free function; without it the name would find this method, which
    // takes no arguments.
    const int result = ::RunHardwareAccelerationCheck(path, m_options.timings.hardwareCheckLimitMs);
    m_audioVideoSettingView->SetHardwareAccelerationEnabled(result >= 0);
}

// With a resolver in the options, the thread gets it together with the host to check; otherwise it
// is built with its defaults.
void KvPlayer::StartNetworkCheck() {
    if (m_options.resolveHost) {
        m_netCheckThread =
            new KvNetWorkCheckThread(this, m_options.connectivityHost, m_options.resolveHost);
    } else {
        m_netCheckThread = new KvNetWorkCheckThread(this);
    }
    m_wiring.SetStep("StartNetworkCheck");
    m_wiring.Connect(m_netCheckThread, "m_netCheckThread", SIGNAL(finished()), m_netCheckThread,
                     "m_netCheckThread", SLOT(deleteLater()));
    m_wiring.Connect(m_netCheckThread, "m_netCheckThread", SIGNAL(NetworkConnect(bool)), this,
                     "the window", SLOT(KvPlayerConnectInternet(bool)));
    // Started after both connections are made, so that a quick result or an early end is not
    // missed.
    m_netCheckThread->start(QThread::InheritPriority);
    m_updateManager = new KvUpdateManager(*KvPlayerManager::GetInstance(), this);
    m_updateManager->CheckUpdate();
    m_offlineTimeTimer.start(m_options.timings.offlineTimeMs);
    m_offlineTimeTimer.setInterval(m_options.timings.offlineTimeMs);
}

// Stop must come first: wait has no time limit here and blocks the caller until the thread has
// ended.
void KvPlayer::StopNetworkCheck() {
    if (m_netCheckThread) {
        m_netCheckThread->Stop();
        m_netCheckThread->wait();
    }
}
