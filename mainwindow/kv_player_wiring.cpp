// KvPlayer: the connections of the controller's, the views', the managers'
// and the form's signals to their slots, made once by the constructor. Every
// connection goes through m_wiring, which keeps a record for the wiring
// test. The views still to come add their rows where the table puts them.
#include "kv_player.h"

#include "channels_bt.h"
#include "guide/search_view.h"
#include "guide/tv_guide_view.h"
#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_up_media_view.h"
#include "overlays/ci_ca/ci_menu.h"
#include "overlays/ci_ca/enq_input_message_box.h"
#include "overlays/ci_ca/mail_message_list.h"
#include "overlays/ci_ca/mail_message_notify_view.h"
#include "overlays/ci_ca/mail_message_view.h"
#include "overlays/ci_ca/tavello_tv_service_view.h"
#include "overlays/player/kv_signale_info.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/main_menu_button.h"
#include "overlays/player/media_info_view.h"
#include "overlays/player/play_list.h"
#include "overlays/player/progress_view.h"
#include "overlays/player/video_render_view.h"
#include "scan/auto_search_view.h"
#include "scan/channel_detailed_info_view.h"
#include "scan/channel_sorting_view.h"
#include "scan/manual_search_view.h"
#include "scan/search_channel_view.h"
#include "settings/audio_and_video_setting_view.h"
#include "settings/common_setting_view.h"
#include "settings/setting_view.h"
#include "settings/sw_updates_view.h"
#include "start/initial_view.h"
#include "start/layer.h"

#include "kv_network_manager.h"
#include "kv_update_manager.h"

#include <QPushButton>

// Expects the controller, the views, the managers and both downloaders to exist already, because
// the rows take their pointers, and some members of what they point to, as they stand now. A row
// stays bound to that very object: if m_controller or a view were replaced later, the new object
// would have no connections. Run it a single time, since no row asks for Qt::UniqueConnection and
// a second pass would make one click run its slot twice. Qt drops a connection by itself when its
// sender or receiver is destroyed.
void KvPlayer::ConnectSignals() {
    m_wiring.SetStep("ConnectSignals");
    // Shortens the rows and supplies Qt::AutoConnection unless a row names another type, which
    // just three subtitle rows do. SIGNAL and SLOT turn their contents into text, so a misspelled
    // or changed signature still compiles and fails at run time; rename a slot in its class and
    // here together. The name strings are plain labels, not tied by the compiler to the pointer
    // beside them. Passing a view as const QObject * needs its full class definition, so a row for
    // a new view also needs that view's header.
    const auto W = [this](const QObject *sender, const char *senderName, const char *signal,
                          const QObject *receiver, const char *receiverName, const char *slot,
                          Qt::ConnectionType type = Qt::AutoConnection) {
        m_wiring.Connect(sender, senderName, signal, receiver, receiverName, slot, type);
    };
    // The window is both sender and receiver here. With an automatic connection, an emit from the
    // window's own thread runs the slot at once, while an emit from another thread is queued and
    // runs later in the window's thread. The signal can thus carry work over to the thread where
    // widgets may be touched.
    W(this, "the window", SIGNAL(MailMessageNeedShowSig()), this, "the window",
      SLOT(MailMessageNeedShowSlot()));
    W(this, "the window", SIGNAL(UpdateTvguidViewSig()), this, "the window",
      SLOT(TvGuideViewNeedUpdate()));
    // PlayerHaveUpdateSig has three receivers, and Qt calls the slots of one signal in the order
    // they were connected: m_swUpdatesView, then m_mainMenu, then m_settingView.
    // StickHaveUpdateSig follows the same order. Moving these rows changes which view hears the
    // news first.
    W(this, "the window", SIGNAL(PlayerHaveUpdateSig(QString, QString, QString, bool)),
      m_swUpdatesView, "m_swUpdatesView", SLOT(PlayerHaveUpdate(QString, QString, QString, bool)));
    W(this, "the window", SIGNAL(StickHaveUpdateSig(QString, QString, QString, bool)),
      m_swUpdatesView, "m_swUpdatesView", SLOT(StickHaveUpdate(QString, QString, QString, bool)));
    // The receivers name their slots differently: m_swUpdatesView has PlayerHaveUpdate, while
    // m_mainMenu and m_settingView have HavePlayerUpdate. The stick's slot is StickHaveUpdate in
    // all three. Copying a row from one receiver to another therefore needs a look at the slot
    // name, as the compiler would accept the wrong one.
    W(this, "the window", SIGNAL(PlayerHaveUpdateSig(QString, QString, QString, bool)), m_mainMenu,
      "m_mainMenu", SLOT(HavePlayerUpdate(QString, QString, QString, bool)));
    W(this, "the window", SIGNAL(PlayerHaveUpdateSig(QString, QString, QString, bool)),
      m_settingView, "m_settingView", SLOT(HavePlayerUpdate(QString, QString, QString, bool)));
    W(this, "the window", SIGNAL(StickHaveUpdateSig(QString, QString, QString, bool)), m_mainMenu,
      "m_mainMenu", SLOT(StickHaveUpdate(QString, QString, QString, bool)));
    W(this, "the window", SIGNAL(StickHaveUpdateSig(QString, QString, QString, bool)),
      m_settingView, "m_settingView", SLOT(StickHaveUpdate(QString, QString, QString, bool)));
    // These buttons are members named in the form, so renaming one there stops this code from
    // compiling, unlike a wrong signal or slot name. Qt's clicked has a bool with a default value,
    // which is why the form without arguments is also a valid signature to connect to.
    W(minBt, "minBt", SIGNAL(clicked()), this, "the window", SLOT(KvPlayerShowmin()));
    W(maxBt, "maxBt", SIGNAL(clicked()), this, "the window", SLOT(KvPlayerShowmax()));
    W(norBt, "norBt", SIGNAL(clicked()), this, "the window", SLOT(KvPlayerShownor()));
    W(closeBt, "closeBt", SIGNAL(clicked()), this, "the window", SLOT(KvPlayerClose()));
    // Reaches through m_mainMenuButton to the button inside it, as the next rows do with
    // m_channelsBt and m_progressView. Both the outer view and its inner button must have been
    // created, because the outer pointer is followed right here, before the connection is
    // attempted.
    W(m_mainMenuButton->MainBt, "MainBt of m_mainMenuButton", SIGNAL(clicked()), this, "the window",
      SLOT(MainButtonClicked()));
    // Entering and leaving are wired for this button and for MoreInfo, but no row connects a
    // clicked signal of either. The slots ChannelsBtClicked and MoreInfoBtClicked are reached from
    // two hover timers further down instead, so look there when tracing what opens after the
    // pointer rests on a button.
    W(m_channelsBt->pushButton, "pushButton of m_channelsBt", SIGNAL(HoverEnterSignal()), this,
      "the window", SLOT(ChannelsBtHoverEnter()));
    W(m_channelsBt->pushButton, "pushButton of m_channelsBt", SIGNAL(HoverLeaveSignal()), this,
      "the window", SLOT(ChannelsBtHoverLeave()));
    W(m_progressView->MoreInfo, "MoreInfo of m_progressView", SIGNAL(HoverEnterSignal()), this,
      "the window", SLOT(MoreInfoBtHoverEnter()));
    W(m_progressView->MoreInfo, "MoreInfo of m_progressView", SIGNAL(HoverLeaveSignal()), this,
      "the window", SLOT(MoreInfoBtHoverLeave()));
    W(m_mainMenu, "m_mainMenu", SIGNAL(SearchBtClickedSignal()), this, "the window",
      SLOT(ShowSearchView()));
    W(m_mainMenu, "m_mainMenu", SIGNAL(TvGuideBtClickedSignal()), this, "the window",
      SLOT(ShowTvGuideView()));
    W(m_mainMenu, "m_mainMenu", SIGNAL(SettigBtClickedSignal()), this, "the window",
      SLOT(ShowSettingView()));
    W(m_mainMenu, "m_mainMenu", SIGNAL(SignalInfoClickedSignal()), this, "the window",
      SLOT(ShowKvSignalInfoView()));
    // Single and double clicks have separate slots, and both receive an int from the list. A
    // double click starts with a first click, so unless m_playList holds that one back,
    // PlaylistItemClicked can run before PlaylistItemDoubleClicked for the same item. Keep the
    // first slot harmless when the second follows.
    W(m_playList, "m_playList", SIGNAL(ItemClickedSig(int)), this, "the window",
      SLOT(PlaylistItemClicked(int)));
    W(m_playList, "m_playList", SIGNAL(ItemDoubleClickedSig(int)), this, "the window",
      SLOT(PlaylistItemDoubleClicked(int)));
    // The signal carries no positions, so the slot is told that something moved but not what or
    // where to. It has to find the new order by other means than its arguments.
    W(m_playList, "m_playList", SIGNAL(ItemHaveMoved()), this, "the window",
      SLOT(PlayListHaveChanage()));
    W(m_settingView, "m_settingView", SIGNAL(ChannelSearchBtClicked()), this, "the window",
      SLOT(ShowChannelSearchView()));
    W(m_settingView, "m_settingView", SIGNAL(TextMessageBtClicked()), this, "the window",
      SLOT(ShowTextMessage()));
    W(m_settingView, "m_settingView", SIGNAL(ChannelSortBtClicked()), this, "the window",
      SLOT(ShowChannelSortingView()));
    W(m_settingView, "m_settingView", SIGNAL(TeletTextBtClicked()), this, "the window",
      SLOT(ShowTeleTextSetting()));
    W(m_settingView, "m_settingView", SIGNAL(AudioVideoBtClicked()), this, "the window",
      SLOT(ShowAudioVideoSettingView()));
    W(m_settingView, "m_settingView", SIGNAL(OSDlanguageBtClicked()), this, "the window",
      SLOT(ShowOSDLanguageSettingView()));
    W(m_settingView, "m_settingView", SIGNAL(SWupdateBtClicked()), this, "the window",
      SLOT(ShowSWUpdatesView()));
    W(m_settingView, "m_settingView", SIGNAL(FAQSupportBtClicked()), this, "the window",
      SLOT(ShowKvFAQAndSupportView()));
    W(m_settingView, "m_settingView", SIGNAL(ManualBtClicked()), this, "the window",
      SLOT(ShowKvManualView()));
    W(m_settingView, "m_settingView", SIGNAL(TavelloTVSerBtClicked()), this, "the window",
      SLOT(ShowTavelloTVServiceView()));
    // m_settingView also has a signal called ManualBtClicked, but there it leads to
    // ShowKvManualView, while here it leads to the manual channel search. The sender decides the
    // meaning, so swapping the two senders would still connect without complaint and open the
    // wrong view.
    W(m_searchChannelView, "m_searchChannelView", SIGNAL(ManualBtClicked()), this, "the window",
      SLOT(ShowMannualSearchView()));
    W(m_searchChannelView, "m_searchChannelView", SIGNAL(AutomaticBtClicked()), this, "the window",
      SLOT(MenuAoutSearchClickedPro()));
    // Qt normalizes signatures before comparing them, so const QString & and QString count as the
    // same parameter type. Two parameters of one type can still be swapped unnoticed: the slot
    // must take them in the order in which the signal sends them.
    W(m_manualSearchView, "m_manualSearchView",
      SIGNAL(FrequencyChanged(const QString &, const QString &)), this, "the window",
      SLOT(FrequencyChangedSlot(const QString &, const QString &)));
    W(m_manualSearchView, "m_manualSearchView", SIGNAL(SearchBtClickedSignal()), this, "the window",
      SLOT(ChannelSearchClicked()));
    W(m_manualSearchView, "m_manualSearchView", SIGNAL(CancelBtClickedSignal()), this, "the window",
      SLOT(ChannelCancelClicked()));
    W(m_manualSearchView, "m_manualSearchView", SIGNAL(ExitBtClickedSignal()), this, "the window",
      SLOT(ChannelExitClicked()));
    W(m_autoSearchView, "m_autoSearchView", SIGNAL(AutoSearchExit()), this, "the window",
      SLOT(HideAutoSearchView()));
    W(m_autoSearchView, "m_autoSearchView", SIGNAL(SearchBtClickedSig()), this, "the window",
      SLOT(AutoSearchSearchBtClicked()));
    W(m_autoSearchView, "m_autoSearchView", SIGNAL(CancelBtClickedSig()), this, "the window",
      SLOT(AutoSearchCancelBtclicked()));
    W(m_autoSearchView, "m_autoSearchView", SIGNAL(ScanAgainBtClickedSig()), this, "the window",
      SLOT(AutoSearchScanAgainBtClicked()));
    W(m_autoSearchView, "m_autoSearchView", SIGNAL(YesButtonClickedSig()), this, "the window",
      SLOT(AutoSearchYesBtClicked()));
    W(m_autoSearchView, "m_autoSearchView", SIGNAL(NoButtonClickedSig()), this, "the window",
      SLOT(AutoSearchNoBtclicked()));
    W(m_mediaInfoView, "m_mediaInfoView", SIGNAL(TeleTextButtonClickedSignal()), this, "the window",
      SLOT(ShowTeletextView()));
    W(m_mediaInfoView, "m_mediaInfoView", SIGNAL(SubtitleButtonClickedSignal()), this, "the window",
      SLOT(ShowSubtitleView()));
    W(m_mediaInfoView, "m_mediaInfoView", SIGNAL(LogoLabelClickedSignal()), this, "the window",
      SLOT(MediaInfoViewLogoLabelClickedSlot()));
    // This signal goes straight to m_subtitleView, whereas the one for showing subtitles goes to
    // the window. The window gets no call when subtitles are switched off this way, so if it ever
    // has to react as well, it needs a row of its own.
    W(m_mediaInfoView, "m_mediaInfoView", SIGNAL(SubtitleInActiveBtClickedSignal()), m_subtitleView,
      "m_subtitleView", SLOT(CloseTeleTextObject()));
    W(m_serviceView, "m_serviceView", SIGNAL(CIMenuBtClicked()), this, "the window",
      SLOT(ShowCiMenu()));
    W(m_signalInfoView, "m_signalInfoView", SIGNAL(CloseButtonClickedSignal()), this, "the window",
      SLOT(HideKvSignalInfoView()));
    W(m_ciMenuPage, "m_ciMenuPage", SIGNAL(MenuViewBackPushButtonClickedSig()), this, "the window",
      SLOT(CiMenuBackPushButtonClickedSlot()));
    W(m_ciMenuPage, "m_ciMenuPage", SIGNAL(MenuViewExitPushButtonClickedSig()), this, "the window",
      SLOT(CiMenuExitPushButtonClickedSlot()));
    W(m_ciMenuPage, "m_ciMenuPage", SIGNAL(MenuViewItemClickedSig(int)), this, "the window",
      SLOT(CiMenuItemClickedSlot(int)));
    W(m_ciDialog, "m_ciDialog", SIGNAL(MenuViewOkButtonClickedSig()), this, "the window",
      SLOT(CiMenuOkButtonClickedSlot()));
    // Shares its slot with the item signal of m_ciMenuPage. The int alone does not tell the
    // senders apart: item 2 of the page and item 2 of the dialog arrive as the same call,
    // CiMenuItemClickedSlot(2). The OK, back and exit buttons have separate slots.
    W(m_ciDialog, "m_ciDialog", SIGNAL(MenuViewItemClickedSig(int)), this, "the window",
      SLOT(CiMenuItemClickedSlot(int)));
    W(m_enqInputBox, "m_enqInputBox", SIGNAL(OKButtonClickedSig()), this, "the window",
      SLOT(EnqInputMessageBoxOKButtonClickedSlot()));
    W(m_enqInputBox, "m_enqInputBox", SIGNAL(ExitPushButtonClickedSig()), this, "the window",
      SLOT(EnqInputMessageBoxExitPushButtonClickedSlot()));
    W(m_controller, "m_controller", SIGNAL(CloseMmiDisplaySig()), this, "the window",
      SLOT(callBackCloseMmiDisplayProSlot()));
    // Like several controller signals below, this one hands over a pointer. If it is emitted
    // outside the window's thread, Qt queues the call and copies the pointer, not the structure
    // behind it. The structure must then stay valid and unchanged until the slot has run, and the
    // pointer type must be registered with Qt's meta-type system for the call to be queued at all.
    W(m_controller, "m_controller", SIGNAL(CiMenuUpadtaSig(menu_t *)), this, "the window",
      SLOT(CallBackCiMenuUpadtaProSlot(menu_t *)));
    W(m_controller, "m_controller", SIGNAL(StickPullOutSig(unsigned int)), this, "the window",
      SLOT(StickPullOutOrInSlot(unsigned int)));
    // The same pointer rule holds for search progress and for signal quality. If such signals come
    // from another thread faster than the window handles them, the queued calls pile up in order,
    // and reusing one structure for the next report would make earlier calls show the later
    // values.
    W(m_controller, "m_controller", SIGNAL(SearchProgressChangedSig(SearchProgressInfo_t *)), this,
      "the window", SLOT(SearchProgressChangedSlot(SearchProgressInfo_t *)));
    W(m_controller, "m_controller", SIGNAL(SignalQualityStrengthChangedSig(tuner_status_t *)), this,
      "the window", SLOT(SignalQualityStrengthChangedSlot(tuner_status_t *)));
    W(m_controller, "m_controller", SIGNAL(MmiEnqInputSig(mmiEnq_t *)), this, "the window",
      SLOT(EnqInputMessageBoxEnqInputSlot(mmiEnq_t *)));
    W(m_controller, "m_controller", SIGNAL(MailMessageSig(CaMsgInfo_t *)), this, "the window",
      SLOT(MailMessageSlot(CaMsgInfo_t *)));
    W(m_controller, "m_controller", SIGNAL(GetService(int)), this, "the window",
      SLOT(CreateChannelList(int)));
    W(m_controller, "m_controller", SIGNAL(ChannelUppdateSig(int)), this, "the window",
      SLOT(ChannelUpdateSlot(int)));
    // The teletext and subtitle views draw from the controller's planes.
    m_teletextView->SetController(m_controller);
    // Both views are given the controller before the rows that deliver bitmaps to them, so neither
    // can receive a drawing call while it still has no controller. Keep this order when adding
    // further drawing signals.
    m_subtitleView->SetController(m_controller);
    // The connection type is left automatic here, unlike the subtitle rows that follow. If the
    // controller emits from another thread, the teletext view draws later in its own thread, and
    // the bitmap has to outlive the emit.
    W(m_controller, "m_controller",
      SIGNAL(DrawBitmapSig(unsigned short, unsigned short, Bitmap_T *)), m_teletextView,
      "m_teletextView", SLOT(DrawBitmapSlot(unsigned short, unsigned short, Bitmap_T *)));
    // A direct connection runs the slot in the emitting thread and finishes it before the emit
    // returns, so the bitmap needs to be valid just for the length of the call. The price is that
    // an emit from a worker thread makes the view's slot run there too. That slot must then not
    // touch widgets, and data it shares with painting needs a lock.
    W(m_controller, "m_controller",
      SIGNAL(DrawSubtitleBitmap(unsigned short, unsigned short, unsigned short, unsigned short,
                                Bitmap_T *)),
      m_subtitleView, "m_subtitleView",
      SLOT(DrawBitmapSlot(unsigned short, unsigned short, unsigned short, unsigned short,
                          Bitmap_T *)),
      Qt::DirectConnection);
    // m_subtitleView has two slots called DrawBitmapSlot, and the parameter list in the text picks
    // one. Four unsigned shorts followed by Bitmap_T * select the version above; four followed by
    // long long and void * select this one. Changing a parameter type means changing the signal,
    // the slot and both texts here.
    W(m_controller, "m_controller",
      SIGNAL(DrawSubtitleBmp(unsigned short, unsigned short, unsigned short, unsigned short,
                             long long, void *)),
      m_subtitleView, "m_subtitleView",
      SLOT(DrawBitmapSlot(unsigned short, unsigned short, unsigned short, unsigned short, long long,
                          void *)),
      Qt::DirectConnection);
    W(m_controller, "m_controller", SIGNAL(StickNoTsInputSig()), this, "the window",
      SLOT(StickNoTsInputSlot()));
    // Delivered directly to the media info view without passing through the window. The pointer
    // rule for queued calls applies to m_mediaInfoView in the same way.
    W(m_controller, "m_controller", SIGNAL(BackMoreEsInfoSig(MoreInfo_t *)), m_mediaInfoView,
      "m_mediaInfoView", SLOT(CallBackMoreEsInfoSlot(MoreInfo_t *)));
    W(m_controller, "m_controller", SIGNAL(StickUpdateAvailableSig(bool)), this, "the window",
      SLOT(StickUpdateAvailableSlot(bool)));
    W(m_controller, "m_controller", SIGNAL(StickRunLoaderSig(bool)), this, "the window",
      SLOT(StickRunLoaderSlot(bool)));
    W(m_controller, "m_controller", SIGNAL(StickStoredSig(bool)), this, "the window",
      SLOT(StickStoredSlot(bool)));
    // The text travels as a const char *, so a queued call would keep the address and not the
    // characters. The QString in ChannelListSavedSig further down behaves differently, because Qt
    // copies the string itself into the queued call.
    W(m_controller, "m_controller", SIGNAL(StickUpgradeStatusSig(bool, const char *)), this,
      "the window", SLOT(StickUpgradeStatusSlot(bool, const char *)));
    W(m_controller, "m_controller", SIGNAL(NoUpgradeSwSig()), this, "the window",
      SLOT(NoUpgradeSwSlot()));
    W(m_controller, "m_controller", SIGNAL(StickTriggerStatusSig(bool)), this, "the window",
      SLOT(StickTriggerStatusSlot(bool)));
    W(m_controller, "m_controller", SIGNAL(StickCamInfoSig(dongle_info *)), this, "the window",
      SLOT(StickCamInfoSlot(dongle_info *)));
    W(m_controller, "m_controller", SIGNAL(ServiceNotInListSig()), this, "the window",
      SLOT(ServiceNotInListSlot()));
    W(m_controller, "m_controller", SIGNAL(ServiceNotInTsSig()), this, "the window",
      SLOT(ServiceNotInTsSlot()));
    W(m_controller, "m_controller", SIGNAL(EpgEventInfoChangeSig(EPG_EventChangeInfo_t *, int)),
      this, "the window", SLOT(EpgEventInfoChangeSlot(EPG_EventChangeInfo_t *, int)));
    W(m_controller, "m_controller", SIGNAL(EpgDateTimeChangeSig()), this, "the window",
      SLOT(EpgDateTimeChangeSlot()));
    // Uses the same direct type as the two subtitle bitmap rows, which keeps boxes and bitmaps in
    // the order in which they are emitted. If this row alone were queued, a box sent before a
    // bitmap could be drawn after it and change the newer picture.
    W(m_controller, "m_controller", SIGNAL(TransparentBoxSig(Rect_T *)), m_subtitleView,
      "m_subtitleView", SLOT(DrawTransparentBox(Rect_T *)), Qt::DirectConnection);
    W(m_controller, "m_controller", SIGNAL(ChannelNeedUpdateSig()), this, "the window",
      SLOT(ChannelNeedUpdate()));
    W(m_controller, "m_controller", SIGNAL(ChannelForceSacnSig()), this, "the window",
      SLOT(ChannelForceSacnSlot()));
    W(m_controller, "m_controller", SIGNAL(ForceTuneSig(dvb_service_t *)), this, "the window",
      SLOT(ForceTuneSlot(dvb_service_t *)));
    W(m_controller, "m_controller", SIGNAL(ResetFilterGraphSig()), this, "the window",
      SLOT(ResetFilterGraphSlot()));
    W(m_controller, "m_controller", SIGNAL(ChannelListSavedSig(QString, bool)), this, "the window",
      SLOT(ChannelListSavedSlot(QString, bool)));
    W(m_channelSortingView, "m_channelSortingView",
      SIGNAL(ChannelSortingNoRadioButtonToggledSig(bool)), this, "the window",
      SLOT(ChannelSortingNoRadioButtonToggledSlot(bool)));
    W(m_channelSortingView, "m_channelSortingView",
      SIGNAL(ChannelSortingYesRadioButtonToggledSig(bool)), this, "the window",
      SLOT(ChannelSortingYesRadioButtonToggledSlot(bool)));
    W(m_channelSortingView, "m_channelSortingView", SIGNAL(ChannelSortingCustomHaveChanage()), this,
      "the window", SLOT(ChannelSortingCustomHaveChanageItem()));
    W(m_mailNotifyView, "m_mailNotifyView", SIGNAL(MailMessagePushButtonClickedSig()), this,
      "the window", SLOT(MailMessagePushButtonClickedSlot()));
    W(m_mailMessageList, "m_mailMessageList", SIGNAL(MenuViewOkButtonClickedSig()), this,
      "the window", SLOT(MailMessageListOkButtonClickedSlot()));
    W(m_mailMessageList, "m_mailMessageList", SIGNAL(MenuViewItemClickedSig(int)), this,
      "the window", SLOT(MailMessageListItemClickedSlot(int)));
    W(m_mailMessageView, "m_mailMessageView", SIGNAL(OkButtonClickedSig()), this, "the window",
      SLOT(MailMessageViewOkButtonClickedSlot()));
    W(m_mailMessageView, "m_mailMessageView", SIGNAL(DurationTimerExpireSig()), this, "the window",
      SLOT(MailMessageDurationTimerExpireSlot()));
    W(m_teletextView, "m_teletextView", SIGNAL(ExitBtClickedSig()), this, "the window",
      SLOT(HideTeletextView()));
    // Three choices of the common setting view act on the teletext view itself, without the window
    // in between. They carry no state, so the receiver learns that the option was toggled but not
    // to which value.
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(FullScreenBttoggledSig()), m_teletextView,
      "m_teletextView", SLOT(FullScreenActionSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(TransParentBttoggledSig()), m_teletextView,
      "m_teletextView", SLOT(TransparentActionSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(SubTitleBttoggledSig()), m_teletextView,
      "m_teletextView", SLOT(SubtitleActionSlot()));
    // The choice is expressed by which signal fires, not by an argument: picking 16:9 emits
    // AspectRatio16_9BttoggledSig and ends in its own slot. A further ratio would need a new
    // signal, a new slot and a new row. Acceleration, foreground, zoom and the languages follow
    // the same pattern.
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(AspectRatioDefaultBttoggledSig()), this,
      "the window", SLOT(ProgramAspectRatioDefaultBttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(AspectRatioFullscreenBttoggledSig()), this,
      "the window", SLOT(ProgramAspectRatioFullscreenBttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(AspectRatio21_9BttoggledSig()), this,
      "the window", SLOT(ProgramAspectRatio21_9BttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(AspectRatio16_9BttoggledSig()), this,
      "the window", SLOT(ProgramAspectRatio16_9BttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(AspectRatio4_3BttoggledSig()), this,
      "the window", SLOT(ProgramAspectRatio4_3BttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(HardwareAccelerationInactiveSig()), this,
      "the window", SLOT(HardwareAccelerationInactiveSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(HardwareAccelerationActiveSig()), this,
      "the window", SLOT(HardwareAccelerationActiveSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(ForgrounOffBttoggledSig()), this,
      "the window", SLOT(KvPlayerShowOnWindowTopOff()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(ForgrounOnBttoggledSig()), this,
      "the window", SLOT(KvPlayerShowOnWindowTopOn()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(OSDDeutschBttoggledSig()), this,
      "the window", SLOT(OSDDeutschBtClicked()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(OSDEnglishBttoggledSig()), this,
      "the window", SLOT(OSDEnglishBtClicked()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(ZoomActiveBttoggledSig()), this,
      "the window", SLOT(ZoomActiveBttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(ZoomInactiveBttoggledSig()), this,
      "the window", SLOT(ZoomInactiveBttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(AudioDeutschBttoggledSig()), this,
      "the window", SLOT(AudioDeutschBttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(AudioEnglishBttoggledSig()), this,
      "the window", SLOT(AudioEnglishBttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(SubtitleLanguageDeutschBttoggledSig()),
      this, "the window", SLOT(SubtitleLanguageDeutschBttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(SubtitleLanguageEnglishBttoggledSig()),
      this, "the window", SLOT(SubtitleLanguageEnglishBttoggledSlot()));
    W(m_commonSettingView, "m_commonSettingView", SIGNAL(SubtitleLanguageInactiveBttoggledSig()),
      this, "the window", SLOT(SubtitleLanguageInactiveBttoggledSlot()));
    // Timer members are passed by address, since they are objects inside the window and not
    // pointers. A timeout arrives through the event loop, so a slot that blocks the window's
    // thread delays these timers too. Intervals, and whether a timer fires once or repeats, are
    // not decided here.
    W(&m_cursorHideTimer, "m_cursorHideTimer", SIGNAL(timeout()), this, "the window",
      SLOT(KvPlayerHideCursor()));
    W(&m_manualSearchHideTimer, "m_manualSearchHideTimer", SIGNAL(timeout()), this, "the window",
      SLOT(HideMannualSearchView()));
    W(&m_progressHideTimer, "m_progressHideTimer", SIGNAL(timeout()), this, "the window",
      SLOT(HideProgress()));
    W(&m_volumeHideTimer, "m_volumeHideTimer", SIGNAL(timeout()), this, "the window",
      SLOT(HideViocecontral()));
    // Here the hover path ends: the timeouts of this timer and the next run the slots named after
    // a click. A timer still running after the pointer has left would open its view anyway, so
    // stopping it in time is part of the hover handling.
    W(&m_channelsBtHoverTimer, "m_channelsBtHoverTimer", SIGNAL(timeout()), this, "the window",
      SLOT(ChannelsBtClicked()));
    W(&m_moreInfoHoverTimer, "m_moreInfoHoverTimer", SIGNAL(timeout()), this, "the window",
      SLOT(MoreInfoBtClicked()));
    W(&m_offlineTimeTimer, "m_offlineTimeTimer", SIGNAL(timeout()), this, "the window",
      SLOT(SetLastOfflineTimeSlot()));
    W(&m_autoSearchUpdateTimer, "m_autoSearchUpdateTimer", SIGNAL(timeout()), this, "the window",
      SLOT(UpdateAutoSearch()));
    W(m_tvGuideView, "m_tvGuideView", SIGNAL(NowIconlistItemClickedSig(int)), this, "the window",
      SLOT(TvGuideNowIconlistItemClickedSlot(int)));
    // Six ints pass through by position. Because they share one type, neither the compiler nor
    // Qt's signature check can notice two of them being swapped, so the signal and the slot must
    // agree on the order. The same goes for the row after this one.
    W(m_tvGuideView, "m_tvGuideView",
      SIGNAL(ProgramslistItemClickedSig(int, int, int, int, int, int)), this, "the window",
      SLOT(TvGuideProgramslistItemClickedSlot(int, int, int, int, int, int)));
    W(m_tvGuideView, "m_tvGuideView",
      SIGNAL(ProgramslistTimeSlotChangedSig(int, int, int, int, int, int)), this, "the window",
      SLOT(TvGuideProgramslistTimeSlotChangedSlot(int, int, int, int, int, int)));
    W(m_channelDetailsView, "m_channelDetailsView", SIGNAL(BackPushButtonClickedSig()), this,
      "the window", SLOT(ChannelDetailedInfoViewBackBtClickedSlot()));
    W(m_channelDetailsView, "m_channelDetailsView", SIGNAL(WatchPushButtonClickedSig()), this,
      "the window", SLOT(ChannelDetailedInfoViewWatchBtClickedSlot()));
    // Differs from the previous signal by the ending Signal instead of Sig and by three arguments,
    // and it leads to a separate slot. Should the view emit both for one press, both slots would
    // run, in the order of the emits.
    W(m_channelDetailsView, "m_channelDetailsView",
      SIGNAL(WatchPushButtonClickedSignal(unsigned int, unsigned int, unsigned int)), this,
      "the window",
      SLOT(ChannelDetailedInfoViewWatchBtClickedSlotPro(unsigned int, unsigned int, unsigned int)));
    W(m_audioVideoSettingView, "m_audioVideoSettingView", SIGNAL(AudioStreamBtClickedSig()), this,
      "the window", SLOT(ShowAudioStreamSettingView()));
    W(m_audioVideoSettingView, "m_audioVideoSettingView", SIGNAL(SubtitleLanguageBtClickedSig()),
      this, "the window", SLOT(ShowSubtitleLanguageSettingView()));
    W(m_audioVideoSettingView, "m_audioVideoSettingView", SIGNAL(ZoomBtClickedSig()), this,
      "the window", SLOT(ShowZoomSettingView()));
    W(m_audioVideoSettingView, "m_audioVideoSettingView", SIGNAL(AspectRatioBtClickedSig()), this,
      "the window", SLOT(ShowAspectRatioSettingView()));
    W(m_audioVideoSettingView, "m_audioVideoSettingView", SIGNAL(HardwareAccelerationBtSig()), this,
      "the window", SLOT(ShowHardwareAccelerationView()));
    W(m_audioVideoSettingView, "m_audioVideoSettingView", SIGNAL(ForegroundBtClickedSig()), this,
      "the window", SLOT(ShowForgrounSettingView()));
    W(m_updateManager, "m_updateManager", SIGNAL(UpdateIsNeed(bool)), this, "the window",
      SLOT(KvPlayerCheckUpdate(bool)));
    W(m_updateManager, "m_updateManager", SIGNAL(DownloadConfigFileErrorSig(QString)), this,
      "the window", SLOT(DownLoadConfigFileError(QString)));
    W(m_updateManager, "m_updateManager", SIGNAL(DownloadConfigFileSucceedSig()), this,
      "the window", SLOT(DownLoadConfigSucceed()));
    // Both downloaders report to the same three slots, and the arguments do not name the source: a
    // progress of 40 looks alike from the player's and from the stick's download. The slots must
    // learn from elsewhere which download is meant, and two running at once would mix their
    // reports.
    W(m_playerDownloader, "m_playerDownloader", SIGNAL(DownLoadSucceed()), this, "the window",
      SLOT(DownLoadSucceed()));
    W(m_playerDownloader, "m_playerDownloader", SIGNAL(DownLoadError(QString)), this, "the window",
      SLOT(DownLoadErrorSlot(QString)));
    W(m_playerDownloader, "m_playerDownloader", SIGNAL(DownLoadProgress(int)), this, "the window",
      SLOT(DownLoadProgressSlot(int)));
    W(m_stickDownloader, "m_stickDownloader", SIGNAL(DownLoadSucceed()), this, "the window",
      SLOT(DownLoadSucceed()));
    W(m_stickDownloader, "m_stickDownloader", SIGNAL(DownLoadError(QString)), this, "the window",
      SLOT(DownLoadErrorSlot(QString)));
    W(m_stickDownloader, "m_stickDownloader", SIGNAL(DownLoadProgress(int)), this, "the window",
      SLOT(DownLoadProgressSlot(int)));
    W(retryButton_2, "retryButton_2", SIGNAL(clicked()), this, "the window",
      SLOT(Update4RetryBtClicked()));
    W(exitButton_2, "exitButton_2", SIGNAL(clicked()), this, "the window",
      SLOT(Update4ExitBtClicked()));
    // LayerUpdatePro is also the target of the status layer's UpdateSignal near the end, so a
    // change to it affects both places from which an update can be started.
    W(m_swUpdatesView, "m_swUpdatesView", SIGNAL(UpdateNowSig()), this, "the window",
      SLOT(LayerUpdatePro()));
    // Passed without an address operator because this timer is held by pointer, unlike the others.
    // It must have been created before the rows are made.
    W(m_playListRefreshTimer, "m_playListRefreshTimer", SIGNAL(timeout()), this, "the window",
      SLOT(PlayListRefreshTimerTimeOutSlot()));
    W(m_searchView, "m_searchView", SIGNAL(ChannelsListItemClickedSig(short, short, short)), this,
      "the window", SLOT(SearchViewChannelsListItemClickedSlot(short, short, short)));
    // Signatures are compared as text, so the typedef name pChannelsItem has to be spelled the
    // same in the signal, the slot and this row. Writing the underlying pointer type in one of
    // them would break the match, although the compiler sees the same type.
    W(m_searchView, "m_searchView", SIGNAL(TvShowsItemClickedSig(dvb_service_t *, pChannelsItem)),
      this, "the window", SLOT(SearchViewTvShowsItemClickedSlot(dvb_service_t *, pChannelsItem)));
    // When emitted in the window's thread, the slot runs inside the view's own resize handling. If
    // the slot sets the size of that same view, it can be entered again before it has finished, so
    // such a change needs a condition that ends the cycle.
    W(m_videoRenderView, "m_videoRenderView", SIGNAL(viewResize()), this, "the window",
      SLOT(VideoRenderViewResize()));
    W(m_initialView, "m_initialView", SIGNAL(StartSearchSignal()), this, "the window",
      SLOT(StartAutoSearchPro()));
    W(m_initialView, "m_initialView", SIGNAL(CancelSearchSignal()), this, "the window",
      SLOT(CancelAutoSearchPro()));
    W(m_initialView, "m_initialView", SIGNAL(GetStartSignal()), this, "the window",
      SLOT(GetStartPro()));
    W(m_initialView, "m_initialView", SIGNAL(SaveChannelListSignale()), this, "the window",
      SLOT(SaveChannelListPro()));
    W(m_initialView, "m_initialView", SIGNAL(WelcomeGetStartSignal()), this, "the window",
      SLOT(WelcomeGetStartPro()));
    // The odd spellings of UpdateSinal and SaveChannelListSignale are the names this text has to
    // match. Correcting one in the class without correcting it here would leave the signal
    // unconnected at run time.
    W(m_initialView, "m_initialView", SIGNAL(UpdateSinal()), this, "the window",
      SLOT(WelcomeUpdatePro()));
    // Leaving the first screens has three separate ways: CancelSearchSignal, this signal and the
    // next one. Each has its own slot, so the view picks the destination by the signal it emits
    // and the window does not have to work it out.
    W(m_initialView, "m_initialView", SIGNAL(CancelBackToNoSignalView()), this, "the window",
      SLOT(CancelBackToNoSignalViewPro()));
    W(m_initialView, "m_initialView", SIGNAL(CancelBackToMenuAutoSearch()), this, "the window",
      SLOT(CancelBackToMenuAutoSearchPro()));
    // The same slot also serves WelcomeGetStartSignal of m_initialView, so the step is taken by
    // the user or by the timer, whichever comes first. If the timer still runs after the user's
    // choice, the slot is called a second time and has to cope with that, or the timer has to be
    // stopped.
    W(&m_welcomeTimer, "m_welcomeTimer", SIGNAL(timeout()), this, "the window",
      SLOT(WelcomeGetStartPro()));
    W(&m_layerHideTimer, "m_layerHideTimer", SIGNAL(timeout()), this, "the window",
      SLOT(HidelayerView()));
    W(&m_stickUpdateTimer, "m_stickUpdateTimer", SIGNAL(timeout()), this, "the window",
      SLOT(StickUpdatingPro()));
    W(&m_stickReportsTimer, "m_stickReportsTimer", SIGNAL(timeout()), this, "the window",
      SLOT(StickReportsOverduePro()));
    W(m_statusLayer, "m_statusLayer", SIGNAL(ChannelSearchSignal()), this, "the window",
      SLOT(LayerChannelSearchPro()));
    W(m_statusLayer, "m_statusLayer", SIGNAL(UpdateSignal()), this, "the window",
      SLOT(LayerUpdatePro()));
    // The string is sent as const QString &. In a direct call the slot sees the sender's own
    // string, which must not be destroyed while the slot works; in a queued call Qt passes a copy.
    W(m_statusLayer, "m_statusLayer", SIGNAL(LoadingChannelListSignal(const QString &)), this,
      "the window", SLOT(LoadPlayListChannelListPro(const QString &)));
    W(m_statusLayer, "m_statusLayer", SIGNAL(LoadSucceedCloseSignal()), this, "the window",
      SLOT(LoadSucceedClosePro()));
}
