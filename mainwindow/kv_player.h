// The player's one top-level window: a frameless QMainWindow with its own
// title bar (the form kvplayer.ui) that creates every view and overlay as a
// hidden top-level window of its own, places them over its video area, wires
// the controller's, the views' and the managers' signals to its slots and
// applies the user's stored choices.
//
// The class is declared here once; its definitions are split by concern:
//   kv_player.cpp                      construction, members, run-time file
//   kv_player_view_creation.cpp        children, title bar, first geometry
//   kv_player_wiring.cpp               the signal connections
//   kv_player_settings.cpp             settings load, texts, language switch
//   kv_player_placement.cpp            show, hide and placement of overlays
//   kv_player_picture_language.cpp     picture and language setting slots
//   kv_player_window_modes.cpp         window modes, the mouse, watched children
//   kv_player_keys.cpp                 Escape, channel and volume keys
//   kv_player_native_notices.cpp       device-change and power notices
//   kv_player_overlay_buttons.cpp      buttons over the picture, hover delays
//   kv_player_channel_list_loading.cpp channel-list loading, stick update request
//   kv_player_channel_switching.cpp    channel switching
//   kv_player_play_lists.cpp           play-list creation and channel sorting
//   kv_player_scan_slots.cpp           channel search slots
//   kv_player_stick_events.cpp         stick, signal and service events
//   kv_player_manual_scan.cpp          manual scan and sorting-switch slots
//   kv_player_start_flow.cpp           start-page choice, start-screen slots
//   kv_player_updates.cpp              update downloads and installation
//   kv_player_stick_upgrade.cpp        stick information and upgrade events
//   kv_player_guide_slots.cpp          guide, search and channel-details slots
//   kv_player_ca_mail.cpp              conditional-access mail and fingerprint
//   kv_player_ci_menu.cpp              CI menu and enquiry
#ifndef TAVELLO_MAINWINDOW_KV_PLAYER_H
#define TAVELLO_MAINWINDOW_KV_PLAYER_H

#include "main_window_timings.h"
#include "scan_service_totals.h"
#include "shown_event_details.h"
#include "signal_wiring.h"
#include "ui_kvplayer.h"
#include "window_frame_geometry.h"

#include "kv_controller.h"
#include "play_list_entry.h"

#include <QElapsedTimer>
#include <QHostInfo>
#include <QMainWindow>
#include <QMovie>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class AudioAndVideoSettingView;
class AutoSearchView;
class ChannelDetailedInfoView;
class ChannelSortingView;
class ChannelsBt;
class CiMenu;
class CommonSettingView;
class EnqInputMessageBox;
class FingerPrintView;
class InitialView;
class KvFAQAndSupportView;
class KvManualView;
class KvNetWorkCheckThread;
class KvNetWorkManager;
class KvSignaleInfo;
class KvTeletextView;
class KvUpMediaView;
class KvUpdateManager;
class Layer;
class MailMessageList;
class MailMessageNotifyView;
class MailMessageView;
class MainMenu;
class MainMenuButton;
class ManualSearchView;
class MediaInfoView;
class NoSignalLayer;
class PlayList;
class PlayListDataBase;
class PlayListNoitemView;
class ProgressView;
class RefreshEpgDateThread;
class SWUpdatesView;
class SearchChannelView;
class SearchView;
class SettingView;
class TavelloTVServiceView;
class TvGuideView;
class UIMessageBox;
class VideoRenderView;
class VioceContralBt;

namespace tavello::desktop {
class ResumeWatcher;
}

// The title bar's height, updated on every resize of the title bar; every
// placement rule reads it.
extern int g_titleBarHeight;
// Set when the video window's handle has been handed to the play-control
// task (channel switching).
extern uint16_t g_videoWindowHandedOver;

class KvPlayer : public QMainWindow, public Ui_KvPlayerClass {
    Q_OBJECT
public:
    // What the program's start and the tests may change.
    struct Options {
        // Intervals of the window's timers and the checker's time limit.
        MainWindowTimings timings;
        // The hardware-acceleration checker; empty: "DXVAChecker" beside
        // the program.
        QString dxvaCheckerPath;
        // The connectivity check's host and look-up; without a look-up the
        // service's web host is resolved.
        QString connectivityHost;
        std::function<QHostInfo(const QString &)> resolveHost;
    };

    explicit KvPlayer(QWidget *parent = nullptr);
    KvPlayer(const Options &options, QWidget *parent = nullptr);
    ~KvPlayer() override;

    // Every connection the constructor made, in order (the wiring test).
    const SignalWiring &Wiring() const { return m_wiring; }
    // The window's own timers, each named after its member.
    QList<const QTimer *> Timers() const;

    // Settings and texts.
    void SaveCurrentPlayListIndex();
    void RetranslateTexts();
    void RetranslateAllViews(int language);
    void SetPlayerUpdateAtStart(bool atStart);
    void SetStickUpdateAtStart(bool atStart);
    int GetRejectCounts(int *device, int *player);

    // The picture rectangle of the video area for the picture format.
    void CalVideoDisplayRegion(QRect *m_rect);

    // The stick installation's progress on the status layer's 0 to 200
    // scale (the layer's bar shows it only up to 190).
    int StickUpdateProgress() const;

signals:
    void MailMessageNeedShowSig();
    void StickHaveUpdateSig(QString currVersion, QString NetVersion, QString versionDate,
                            bool isHave);
    void PlayerHaveUpdateSig(QString currVersion, QString NetVersion, QString versionDate,
                             bool isHave);
    void UpdateTvguidViewSig();

public slots:
    // Channel-list loading and stick update request.
    void LoadCurrentChannelList();
    void LoadPlayListChannelListPro(const QString &strName);
    void LoadPlayListChannelListStatePro();
    void LoadSucceedClosePro();
    // Channel switching.
    void ChannelNeedUpdate();
    void ChannelUpdateSlot(int flag);
    void ForceTuneSlot(dvb_service_t *ser);
    // Play-list creation and channel sorting.
    void ChannelSortingCustomHaveChanageItem();
    void CreateChannelList(int type);
    void EpgDateTimeChangeSlot();
    void EpgEventInfoChangeSlot(EPG_EventChangeInfo_t *eventChangeInfo, int type);
    void PlayListHaveChanage();
    void PlayListRefreshTimerTimeOutSlot();
    // Start-page choice and start-screen slots.
    void CancelBackToMenuAutoSearchPro();
    void CancelBackToNoSignalViewPro();
    void ChannelForceSacnSlot();
    void GetStartPro();
    void KvPlayerCheckUpdate(bool isNeed);
    void KvPlayerConnectInternet(bool connected);
    void LayerChannelSearchPro();
    void MenuAoutSearchClickedPro();
    void SaveChannelListPro();
    // The receiver's answer to a save of the start screen's found list.
    void ChannelListSavedSlot(const QString &folder, bool saved);
    void SetLastOfflineTimeSlot();
    void WelcomeGetStartPro();
    // Update downloads and installation.
    void DownLoadConfigFileError(QString strError);
    void DownLoadConfigSucceed();
    void DownLoadErrorSlot(QString err);
    void DownLoadProgressSlot(int progress);
    void DownLoadSucceed();
    void LayerUpdatePro();
    void StickUpdatingPro();
    void StickReportsOverduePro();
    void Update4ExitBtClicked();
    void Update4RetryBtClicked();
    void WelcomeUpdatePro();
    // Stick information and stick upgrade events.
    void NoUpgradeSwSlot();
    void StickCamInfoSlot(dongle_info *info);
    void StickRunLoaderSlot(bool IsRunloader);
    void StickStoredSlot(bool IsStored);
    void StickTriggerStatusSlot(bool IsTriggered);
    void StickUpdateAvailableSlot(bool IsAvailable);
    void StickUpgradeStatusSlot(bool IsUpgradeOK, const char *erorCode);
    // Channel search slots.
    void AutoSearchCancelBtclicked();
    void AutoSearchNoBtclicked();
    void AutoSearchScanAgainBtClicked();
    void AutoSearchSearchBtClicked();
    void AutoSearchYesBtClicked();
    void CancelAutoSearchPro();
    void SearchProgressChangedSlot(SearchProgressInfo_t *info);
    void StartAutoSearchPro();
    void UpdateAutoSearch();
    // Stick, signal and service events.
    void ResetFilterGraphSlot();
    void ServiceNotInListSlot();
    void ServiceNotInTsSlot();
    void SignalQualityStrengthChangedSlot(tuner_status_t *status);
    void StickNoTsInputSlot();
    void StickPullOutOrInSlot(unsigned int status);
    // Guide, search and channel-details slots.
    void ChannelDetailedInfoViewBackBtClickedSlot();
    void ChannelDetailedInfoViewWatchBtClickedSlot();
    void ChannelDetailedInfoViewWatchBtClickedSlotPro(unsigned int netId, unsigned int tsId,
                                                      unsigned int serviceId);
    void MediaInfoViewLogoLabelClickedSlot();
    void SearchViewChannelsListItemClickedSlot(short netId, short tsId, short serviceId);
    void SearchViewTvShowsItemClickedSlot(dvb_service_t *service, pChannelsItem item);
    void TvGuideNowIconlistItemClickedSlot(int index);
    void TvGuideProgramslistItemClickedSlot(int channelIndex, int year, int month, int day,
                                            int week, int eventIndex);
    void TvGuideProgramslistTimeSlotChangedSlot(int channelIndex, int year, int month, int day,
                                                int week, int eventIndex);
    // Picture and language setting slots.
    void AudioDeutschBttoggledSlot();
    void AudioEnglishBttoggledSlot();
    void HardwareAccelerationActiveSlot();
    void HardwareAccelerationInactiveSlot();
    void OSDDeutschBtClicked();
    void OSDEnglishBtClicked();
    void ProgramAspectRatio16_9BttoggledSlot();
    void ProgramAspectRatio21_9BttoggledSlot();
    void ProgramAspectRatio4_3BttoggledSlot();
    void ProgramAspectRatioDefaultBttoggledSlot();
    void ProgramAspectRatioFullscreenBttoggledSlot();
    void SubtitleLanguageDeutschBttoggledSlot();
    void SubtitleLanguageEnglishBttoggledSlot();
    void SubtitleLanguageInactiveBttoggledSlot();
    void ZoomActiveBttoggledSlot();
    void ZoomInactiveBttoggledSlot();
    // Window modes and input.
    void KvPlayerClose();
    void KvPlayerHideCursor();
    void KvPlayerShowOnWindowTopOff();
    void KvPlayerShowOnWindowTopOn();
    void KvPlayerShowmax();
    void KvPlayerShowmin();
    void KvPlayerShownor();
    void KvPlayerShowFullScrenn();
    // Device-change and power notices.
    void VideoRenderViewResize();
    void SetKeepAwake(bool keepAwake);
    // Overlay placement: show and hide operations.
    void ShowChannelsBt();
    void HideChannelsBt();
    void ShowProgress();
    void HideProgress();
    void Showviocecontral();
    void HideViocecontral();
    void ShowMainMenuBt();
    void HideMainMenuBt();
    void ShowMainMenu();
    void HideMainMenu();
    void ShowPlayerListView();
    void HidePlayerListView();
    void ShowMediaInfoView();
    void HideMediaInfoView();
    void ShowSearchView();
    void HideSearchView();
    void ShowSettingView();
    void HideSettingView();
    void ShowTvGuideView();
    void HideTvGuideView();
    void ShowChannelSearchView();
    void HideChannelSearchView();
    void ShowAudioVideoSettingView();
    void HideAudioVideoSettingView();
    void ShowTeleTextSetting();
    void HideTeleTextSetting();
    void ShowOSDLanguageSettingView();
    void ShowAudioStreamSettingView();
    void HideAudioStreamSettingView();
    void ShowSubtitleLanguageSettingView();
    void ShowZoomSettingView();
    void ShowAspectRatioSettingView();
    void ShowHardwareAccelerationView();
    void ShowForgrounSettingView();
    void ShowChannelSortingView();
    void HideChannelSortingView();
    void ShowSWUpdatesView();
    void HideSWUpdatesView();
    void ShowKvFAQAndSupportView();
    void HideKvFAQAndSupportView();
    void ShowKvManualView();
    void HideKvManualView();
    void ShowTavelloTVServiceView();
    void HideTavelloTVServiceView();
    void ShowCiDialog();
    void HideCiDialog();
    void HideCiMenu();
    void ShowAutoSearchView();
    void HideAutoSearchView();
    void ShowTeletextView();
    void HideTeletextView();
    void ShowKvupMediaview();
    void ShowSubtitleView();
    void ShowChannelDetailedInfoView();
    void HideChannelDetailedInfoView();
    void ShowKvSignalInfoView();
    void HideKvSignalInfoView();
    void ShowNoServiceMessageBox();
    void HideNoServiceMessageBox();
    void ShowStickNotReadyMessageBox();
    void HideStickNotReadyMessageBox();
    void HideNoSignalMessageBox();
    void ShowInitialView();
    void HideInitialView();
    void ShowlayerView();
    void HidelayerView();
    void ShowNoStickMessage();
    void HideNoStickMessage();
    void ShowNoSignalLayer();
    void HideNoSignalLayer();
    // Overlay placement: group operations and refreshes.
    void HideChildrenWindow();
    void HideMainMenuChildView(int viewType);
    void HideSettingChildView();
    void HideAudioVideoSettingChildView();
    void HideMessageBox();
    void ReLayer();
    void RefreshUI();
    void TvGuideViewNeedUpdate();
    // Strips, hover delays, timers and run-time file.
    void ChannelsBtClicked();
    void ChannelsBtHoverEnter();
    void ChannelsBtHoverLeave();
    void MainButtonClicked();
    void MoreInfoBtClicked();
    void MoreInfoBtHoverEnter();
    void MoreInfoBtHoverLeave();
    void PlaylistItemClicked(int index);
    void PlaylistItemDoubleClicked(int index);
    void SaveRunTime();
    // Conditional-access mail and fingerprint.
    void MailMessageDurationTimerExpireSlot();
    void MailMessageListItemClickedSlot(int index);
    void MailMessageListOkButtonClickedSlot();
    void MailMessageNeedShowSlot();
    void MailMessagePushButtonClickedSlot();
    void MailMessageSlot(CaMsgInfo_t *CaMsgInfo);
    void MailMessageViewOkButtonClickedSlot();
    void ShowTextMessage();
    void ShowFingerPrintView(CaMsgInfo_t *CaMsgInfo);
    void HideFingerPrintView();
    void ShowMailMessageView(CaMsgInfo_t *CaMsgInfo);
    void HideMailMessageView();
    void ShowMailMessageList();
    void HideMailMessageList();
    // CI menu and enquiry.
    void CallBackCiMenuUpadtaProSlot(menu_t *pMenu);
    void CiMenuBackPushButtonClickedSlot();
    void CiMenuExitPushButtonClickedSlot();
    void CiMenuItemClickedSlot(int index);
    void CiMenuOkButtonClickedSlot();
    void EnqInputMessageBoxEnqInputSlot(mmiEnq_t *pEnq);
    void EnqInputMessageBoxExitPushButtonClickedSlot();
    void EnqInputMessageBoxOKButtonClickedSlot();
    void ShowCiMenu();
    void callBackCloseMmiDisplayProSlot();
    // Manual scan and sorting-switch slots.
    void ChannelCancelClicked();
    void ChannelExitClicked();
    void ChannelSearchClicked();
    void ChannelSortingNoRadioButtonToggledSlot(bool checked);
    void ChannelSortingYesRadioButtonToggledSlot(bool checked);
    void FrequencyChangedSlot(const QString &Frequency, const QString &Bnadwidth);
    void HideMannualSearchView();
    void ShowMannualSearchView();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void actionEvent(QActionEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool nativeEvent(const QByteArray &eventType, void *message, long *result) override;
    void changeEvent(QEvent *event) override;

private:
    // The constructor's steps.
    void InitMembers();
    // Names the timers and gives them their intervals and modes.
    void SetUpTimers();
    void CreateChildren();
    void CreateViews();
    void CreateVideoArea();
    void CreateMessageBoxes();
    void ScaleTitleBar();
    void SetInitialGeometry();
    void ConnectSignals();
    void LoadSettings();
    // Window modes: sets the stacking hint (none for ordinary stacking) and
    // clears those in cleared.
    void SetStackingHint(Qt::WindowFlags hint, Qt::WindowFlags cleared);
    // The stored always-on-top choice as the flag it sets (none when off).
    Qt::WindowFlags StoredStackingHint() const;
    void StartNetworkCheck();
    void StopNetworkCheck();
    // The update flow's steps that the stick update request uses.
    void RestoreSetup();
    void ForceUpdateDevice();
    void ForceUpdateplayer();
    // The update sequence: the downloads of what is available, the
    // installation of a downloaded file (or its download when it is
    // missing), the update page's retry, the status layer's updating page
    // (with the overlays hidden first, or not) and the failure pages.
    void DownLoadfiles();
    void UpdatePlayer(const QString &filename);
    void UpdateStick(const QString &filename);
    void DownloadMissingFile(KvNetWorkManager *downloader, const QString &url, QString &localPath);
    void Update1UpdateNowBtClicked();
    void ShowUpdatingLayer(bool hideOverlays);
    void ShowUpdateFailure(const QString &text);
    bool UpdateFailureShown() const;
    // Channel-list loading and stick update request.
    void SendStickUpdateParams();
    // The start page once the stick's update question cannot be asked.
    void ChooseStartPageWithoutStickUpdate();
    // The current channel list's custom and deleted lists from their files
    // into the stores (emptied before), which the saves may then write.
    void LoadPlayListFiles();
    // After a search that emptied the lists was cancelled: the play-list
    // files, then the receiver's list of the current channel list, whose
    // load event rebuilds the play lists. Nothing while the stores still
    // hold the lists.
    void ReloadCurrentChannelList();
    void SetStickState(int state);
    // Channel switching. SwitchToChannel takes PlayListMutex;
    // SwitchToChannelLocked is its body, for callers that hold it.
    int SwitchToChannel();
    int SwitchToChannelLocked();
    // The switch's body: true when it played an entry and showed it on
    // the progress strip and the media information panel.
    bool SwitchShowingChannelInfo();
    // The entry's header and present/next events on both strips. The
    // media information panel's guide lookup is not made again for the
    // service playing when nothing it reads changed since the panel was
    // filled.
    void ShowChannelInfo(PlaylistItemInfo *entry);
    // The media information panel may show something else than its last
    // fill: its next fill looks the guide up again.
    void ForgetShownEventDetails();
    int TuneWithoutDecoding();
    int StopPlayback();
    // m_currentIndex := the current channel's row in the current play list
    // (-1 when it is not in it), also into *out: after the rows moved.
    int *SyncCurrentIndex(int *out);
    // Play-list creation and channel sorting. ApplyChannelSorting takes
    // PlayListMutex; ApplyChannelSortingLocked is its body.
    void SyncCustomList(int mode);
    void ReconcileCustomListOnFrequency(PlayListDataBase *customList,
                                        const QList<PlaylistItemInfo *> &newEntries,
                                        uint32_t frequency);
    void ApplyChannelSorting(int mode);
    void ApplyChannelSortingLocked(int mode);
    void ClearChannelLists();
    void ClearChannelListsAndSave();
    // Conditional-access mail: shows the oldest unread forced mail while
    // there is one.
    void CheckForcedMailMessages();
    // Device-change and power notices: the window hears the platform's
    // device-change and resume notices from construction to destruction.
    void TakeOverNativeNotices();
    void ReleaseNativeNotices();
    // Window modes and input: the title-bar drag moves every shown overlay
    // along; the hover zones show the strips, and a strip whose zone the
    // mouse left is hidden; whether a shown overlay keeps the cursor in
    // full screen.
    void MoveShownOverlaysBy(const QPoint &delta);
    void ShowStripsOfHoverZones(const QPoint &pos);
    void HideStripsOutsideTheirZones();
    bool OverlayKeepsCursor() const;
    // Release every entry of that store and empty it; the caller holds
    // PlayListMutex.
    void FreeOriginalList();
    void FreeCustomList();
    void FreeDeletedList();
    void RunHardwareAccelerationCheck();
    // Selects the language of the texts (both OSD keys read first).
    void LoadOsdLanguage();
    // One picture format: the render view's size and the graph's setting.
    void ApplyPictureFormat(int mode);
    // Re-places every shown overlay (resize: with sizes; move: positions).
    void PlaceShownOverlays(bool withSizes);
    // The render view takes the size of the picture rectangle.
    void FitRenderViewToPicture();
    // Re-places the overlays and the picture after a change of the window
    // mode.
    void PlaceForModeChange();
    // Without a window manager: the window takes the rectangle of the
    // state it asks for itself (full screen: the screen; maximised: the
    // screen's work area). Nothing when a window manager runs.
    void TakeUnmanagedModeRectangle(Qt::WindowState state);
    // Gives an overlay the full area (position and fixed size), or only
    // its position.
    void PlaceFullArea(QWidget *overlay, bool withSize);
    // Fixes the height of a left-column overlay and moves it.
    void PlaceLeftColumn(QWidget *overlay, bool withSize);
    // Fixes the size of a panel cascading from the menu and moves it (or
    // only moves it).
    void PlaceCascade(QWidget *panel, const QRect &menu, bool withSize);
    // Opens a page of the common settings view beside the settings menu or
    // beside the audio-and-video menu.
    void ShowCommonSettingPage(QWidget *page, bool besideSettingMenu);

    Options m_options;
    SignalWiring m_wiring;

    int m_panelRightInset = 38;
    bool m_isMaximized = false;
    bool m_isFullScreen = false;
    bool m_dragMoveActive = false;
    bool m_mouseButtonDown = false;
    bool m_mainMenuShown = false;
    bool m_mainMenuButtonShown = false;
    bool m_inLeftHoverZone = false;
    bool m_inBottomHoverZone = false;
    bool m_inRightHoverZone = false;
    bool m_channelsBtShown = false;
    bool m_progressShown = false;
    bool m_volumeShown = false;
    bool m_mediaInfoShown = false;
    bool m_manualSearchShown = false;
    bool m_playListShown = false;
    bool m_searchViewShown = false;
    bool m_settingViewShown = false;
    bool m_channelSearchShown = false;
    bool m_commonSettingShown = false;
    bool m_swUpdatesShown = false;
    bool m_autoSearchShown = false;
    bool m_subtitleViewShown = false;
    bool m_teletextShown = false;
    bool m_fingerPrintShown = false;
    bool m_mailViewShown = false;
    bool m_mailFlashOn = false;
    bool m_mailListShown = false;
    bool m_ciMenuShown = false;
    bool m_ciDialogShown = false;
    bool m_channelSortingShown = false;
    bool m_tvGuideShown = false;
    bool m_tvGuideNeedsUpdate = false;
    bool m_channelDetailsShown = false;
    bool m_audioVideoSettingShown = false;
    bool m_faqViewShown = false;
    bool m_manualViewShown = false;
    bool m_serviceViewShown = false;
    bool m_initialViewShown = false;
    bool m_layerShown = false;
    bool m_noStickLayerShown = false;
    bool m_noSignalLayerShown = false;
    int m_stickUpdateProgress = 100;
    bool m_isPlaying = false;
    int m_stickState = 0;
    bool m_mailCheckEmitting = false;
    bool m_emptyListLoaded = false;
    bool m_cursorHidden = false;
    bool m_internetConnected = false;
    bool m_playerUpdateAvailable = false;
    bool m_stickUpdateAvailable = false;
    bool m_startDone = false;
    bool m_playbackEnabled = false;
    bool m_haveSavedLists = false;
    bool m_stickUpdateChecked = false;
    bool m_stickRunsLoader = false;
    bool m_forcedUpdateWaiting = false;
    bool m_playerUpdateAtStart = false;
    bool m_stickUpdateAtStart = false;
    bool m_scanFromAutoSearch = false;
    bool m_autoSearchRunning = false;
    // What the automatic-scan view's scan has found so far.
    ScanServiceTotals m_autoSearchTotals;
    // A search started on the start screen runs: from its start until its
    // final record, its cancel or the stick's removal. The end of the update
    // state leaves such a search to bring its own result page.
    bool m_startScreenSearchRuns = false;
    // The search started last is the start screen's (not the automatic or
    // the manual scan's): its records after it ended are stale.
    bool m_startScreenSearchLast = false;
    // Counts the searches started from the status layer's no-signal page
    // and their cancels: the layer's delayed hide belongs to the latest.
    unsigned m_layerSearchStarts = 0;
    bool m_customListChanged = false;
    bool m_playListChanged = false;
    bool m_switchingLocked = false;
    bool m_stickInfoReceived = false;
    bool m_stickSoftwareStored = false;
    bool m_startSignalRegained = false;
    bool m_setupRestored = false;
    int m_rightZoneTop = 0;
    int m_rightZoneBottom = 0;
    int m_activeChannelList = 1;
    MainMenu *m_mainMenu = nullptr;
    MainMenuButton *m_mainMenuButton = nullptr;
    ChannelsBt *m_channelsBt = nullptr;
    ProgressView *m_progressView = nullptr;
    VioceContralBt *m_volumeControl = nullptr;
    PlayList *m_playList = nullptr;
    PlayListNoitemView *m_playListNoItemView = nullptr;
    MediaInfoView *m_mediaInfoView = nullptr;
    ShownEventDetails m_shownEventDetails;
    SearchView *m_searchView = nullptr;
    SettingView *m_settingView = nullptr;
    SearchChannelView *m_searchChannelView = nullptr;
    ManualSearchView *m_manualSearchView = nullptr;
    KvUpMediaView *m_subtitleView = nullptr;
    KvTeletextView *m_teletextView = nullptr;
    CommonSettingView *m_commonSettingView = nullptr;
    AudioAndVideoSettingView *m_audioVideoSettingView = nullptr;
    SWUpdatesView *m_swUpdatesView = nullptr;
    UIMessageBox *m_noServiceBox = nullptr;
    UIMessageBox *m_deviceNotReadyBox = nullptr;
    UIMessageBox *m_noSignalBox = nullptr;
    UIMessageBox *m_infoBox = nullptr;
    AutoSearchView *m_autoSearchView = nullptr;
    KvFAQAndSupportView *m_faqView = nullptr;
    KvManualView *m_manualView = nullptr;
    TavelloTVServiceView *m_serviceView = nullptr;
    KvSignaleInfo *m_signalInfoView = nullptr;
    CiMenu *m_ciMenuPage = nullptr;
    CiMenu *m_ciDialog = nullptr;
    UIMessageBox *m_insertStickBox = nullptr;
    EnqInputMessageBox *m_enqInputBox = nullptr;
    ChannelSortingView *m_channelSortingView = nullptr;
    KvController *m_controller = nullptr;
    FingerPrintView *m_fingerPrintView = nullptr;
    MailMessageView *m_mailMessageView = nullptr;
    MailMessageNotifyView *m_mailNotifyView = nullptr;
    MailMessageList *m_mailMessageList = nullptr;
    TvGuideView *m_tvGuideView = nullptr;
    ChannelDetailedInfoView *m_channelDetailsView = nullptr;
    InitialView *m_initialView = nullptr;
    Layer *m_statusLayer = nullptr;
    Layer *m_noStickLayer = nullptr;
    NoSignalLayer *m_noSignalLayer = nullptr;
    VideoRenderView *m_videoRenderView = nullptr;
    QPoint m_dragStartPos{0, 0};
    // Where the title-bar drag last put the window and each overlay it
    // moved along. The positions the windows report come back from the X
    // server (and the window manager) later: a fast mouse's next move can
    // be handled before them, and a move from the reported position would
    // lose the moves since.
    QPoint m_dragWindowPos;
    std::map<QWidget *, QPoint> m_dragOverlayPos;
    QTimer m_cursorHideTimer;
    QTimer m_manualSearchHideTimer;
    QTimer m_progressHideTimer;
    QTimer m_volumeHideTimer;
    QTimer m_channelsBtHoverTimer;
    QTimer m_moreInfoHoverTimer;
    QTimer m_offlineTimeTimer;
    QTimer m_autoSearchUpdateTimer;
    QMovie m_processingMovie;
    QString m_processingGifPath;
    QString m_playerInstallerPath;
    QString m_stickFirmwarePath;
    int m_pendingDownloads = 0;
    QMutex m_downloadMutex;
    QString m_stickUpdateParams;
    QString m_playerDownloadUrl;
    QString m_stickDownloadUrl;
    QString m_stickVersion;
    QString m_stickKey;
    QString m_stickVersionText;
    QString m_stickSubvariant;
    PlayListDataBase *m_originalList;
    PlayListDataBase *m_currentList;
    PlayListDataBase *m_customList;
    PlayListDataBase *m_deletedList;
    KvNetWorkCheckThread *m_netCheckThread = nullptr;
    KvUpdateManager *m_updateManager = nullptr;
    KvNetWorkManager *m_playerDownloader = nullptr;
    KvNetWorkManager *m_stickDownloader = nullptr;
    RefreshEpgDateThread *m_epgRefreshThread = nullptr;
    int m_currentIndex = 0;
    QTimer *m_playListRefreshTimer = nullptr;
    PlaylistItemInfo *m_currentEntry;
    double m_playerDownloadPercent = 0.0;
    double m_stickDownloadPercent = 0.0;
    int m_defaultWidth = 1338;
    int m_defaultHeight = 753;
    bool m_leftButtonDown = false;
    int m_cursorRegion = window_frame_geometry::kNoRegion;
    QRect m_normalGeometry;
    qint64 m_foundCount = 0;
    int m_aspectMode = 0;
    QTimer m_runTimeTimer;
    QTimer m_welcomeTimer;
    QTimer m_layerHideTimer;
    QTimer m_stickUpdateTimer;
    QTimer m_stickReportsTimer;
    // Monotonic milliseconds at construction and at the last write of the
    // run-time file.
    uint64_t m_startTimeMs;
    uint64_t m_lastRunTimeMs = 0;
    std::unique_ptr<tavello::desktop::ResumeWatcher> m_resumeWatcher;
    // The guide refresh counter of RefreshUI.
    int m_guideRefreshCount = 0;
    // Graph resets made in the present window of time (ResetFilterGraphSlot).
    QElapsedTimer m_graphResetWindow;
    int m_graphResets = 0;
};

#endif
