// KvPlayer: the user's stored choices at start, the window's own texts and
// the switch of the display language.
#include "kv_player.h"

#include "last_online_sync_date.h"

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

#include "channel_list_index.h"
#include "kv_player_manager.h"
#include "settings.h"
#include "skin_path.h"

#include <QDir>
#include <QLocale>
#include <QRadioButton>

#include <utility>

namespace {

// Reads one key of one group; each read opens and closes the group.
QVariant ReadKey(const QString &group, const QString &key, const QVariant &absent = QVariant()) {
    // The settings object can be null; every read then yields the caller's fallback, so
    // LoadSettings still runs to its end and each choice takes the value meant for a missing key.
    QSettings *settings = Settings::settings();
    if (!settings) {
        return absent;
    }
    // The group is a prefix kept on the shared settings object. Left open, it would be put in
    // front of every later key, including the full path that SaveCurrentPlayListIndex uses on the
    // same object.
    settings->beginGroup(group);
    // With no fallback given, a missing key comes back as an invalid QVariant. Callers use that to
    // tell a choice never stored from one stored as false.
    const QVariant value = settings->value(key, absent);
    settings->endGroup();
    return value;
}

} // namespace

// Works mostly by checking the radio button that matches each stored value, so the pages and views
// must exist before this runs; none of their pointers is tested. Each choice has its own fallback
// for a missing key, and these differ from one setting to the next.
void KvPlayer::LoadSettings() {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    m_swUpdatesView->SetLastOnlineSyncDate(LastOnlineSyncDateText(manager->GetLastOfflineTime()));

    // The stored number is not compared with any list here. ApplyChannelSortingLocked does that
    // later: with a current entry it takes that entry's row, or else clamps the index, so a stored
    // 12 over a list of 5 becomes 4.
    m_currentIndex =
        ReadKey(QStringLiteral("KvPlayer"), QStringLiteral("CurrentPlayListIndex"), 0).toInt();
    m_playerUpdateAtStart = manager->GetPlayerUpdateAtStart();
    // Saved lists are offered only with the one in use there to load: a
    // start on a list that is gone or does not load would end on a page
    // with no way on.
    if (ChnanelListDataBase *index = GetChnanelListDataBase();
        index && index->Count() != 0 && manager->CurrentChannelListFound()) {
        m_haveSavedLists = true;
    }

    // A missing key counts as active. The result is the number ApplyChannelSortingLocked takes as
    // its mode: 1 plays the custom list, 0 the original one.
    const QVariant activate = ReadKey(QStringLiteral("ChannelSorting"), QStringLiteral("Activate"));
    m_activeChannelList = (!activate.isValid() || activate.toBool()) ? 1 : 0;
    if (m_activeChannelList == 1) {
        m_channelSortingView->YesRadioButton->setChecked(true);
    } else {
        m_channelSortingView->NoRadioButton->setChecked(true);
    }

    // Checking a stored button runs its page's handling and so the slot of
    // that choice.
    Ui_CommonSettingView &pages = m_commonSettingView->ui;
    const QString teletext = QStringLiteral("TeleTextSetting");
    const QVariant fullScreen = ReadKey(teletext, QStringLiteral("FullScreenChecked"));
    // Full screen is on unless it was stored as false; the transparent and subtitle choices below
    // are off unless stored as true.
    if (!fullScreen.isValid() || fullScreen.toBool()) {
        pages.FullScreenBt->setChecked(true);
        // setChecked emits no toggled signal on a button that is already checked; the direct call
        // runs the slot in that case too.
        m_teletextView->FullScreenActionSlot();
    }
    if (ReadKey(teletext, QStringLiteral("TransParentChecked"), false).toBool()) {
        pages.TransParentBt->setChecked(true);
        m_teletextView->TransparentActionSlot();
    }
    if (ReadKey(teletext, QStringLiteral("SubtitleChecked"), false).toBool()) {
        pages.SubTitleBt->setChecked(true);
    }

    LoadOsdLanguage();

    const bool audioDeutsch =
        ReadKey(QStringLiteral("AudioLanguageSetting"), QStringLiteral("AudioDeutschChecked"), true)
            .toBool();
    (audioDeutsch ? pages.AudioDeutschBt : pages.AudioEnglishBt)->setChecked(true);

    const QString subtitle = QStringLiteral("SubtitleLanguageSetting");
    // Two flags stand for three choices. German is tested first and wins if both are stored as
    // true; with neither true, the inactive button is checked.
    const bool subtitleDeutsch =
        ReadKey(subtitle, QStringLiteral("SubtitleDeutschChecked"), false).toBool();
    const bool subtitleEnglish =
        ReadKey(subtitle, QStringLiteral("SubtitleEnglishChecked"), false).toBool();
    (subtitleDeutsch   ? pages.SubtitleLanguageDeutschBt
     : subtitleEnglish ? pages.SubtitleLanguageEnglishBt
                       : pages.SubtitleLanguageInactiveBt)
        ->setChecked(true);

    const bool zoomInactive =
        ReadKey(QStringLiteral("ZoomSetting"), QStringLiteral("ZoomInactiveChecked"), false)
            .toBool();
    (zoomInactive ? pages.ZoomInactiveBt : pages.ZoomActiveBt)->setChecked(true);

    // The first stored format wins.
    const QString aspect = QStringLiteral("AspectRatioSettingNew");
    // The order of the rows is the order of precedence, so a new format belongs above those it
    // should beat. The keys are part of the stored settings: changing one loses the user's earlier
    // choice.
    const std::pair<const char *, QRadioButton *> formats[] = {
        {"AspectRatioFullscreenChecked", pages.AspectRatioFullscreenBt},
        {"AspectRatio21:9Checked", pages.AspectRatio21_9Bt},
        {"AspectRatio16:9Checked", pages.AspectRatio16_9Bt},
        {"AspectRatio4:3Checked", pages.AspectRatio4_3Bt},
    };
    QRadioButton *format = nullptr;
    for (const auto &[key, button] : formats) {
        // Every key is read, but only the first true one is kept. With 21:9 and 4:3 both stored as
        // true, the 21:9 button is taken; with none true, format stays null and the default button
        // is checked below.
        if (ReadKey(aspect, QString::fromLatin1(key), false).toBool() && !format) {
            format = button;
        }
    }
    (format ? format : pages.AspectRatioDefaultBt)->setChecked(true);

    const bool onTop = StoredStackingHint() == Qt::WindowStaysOnTopHint;
    (onTop ? pages.ForgrounOnBt : pages.ForgrounOffBt)->setChecked(true);

    m_manualSearchView->SetComboBoxIndex(
        ReadKey(QStringLiteral("ManualSearch"), QStringLiteral("ComboBoxIndex"), 0).toInt());
}

// Gives an empty flag set when the key is missing or false, so the result can be combined with
// other window flags without changing them.
Qt::WindowFlags KvPlayer::StoredStackingHint() const {
    return ReadKey(QStringLiteral("ForgrounSetting"), QStringLiteral("ForgrounOn"), false).toBool()
               ? Qt::WindowStaysOnTopHint
               : Qt::WindowFlags();
}

// The two stored flags are handled one after the other, not as alternatives. If both are true, the
// views are retranslated to German and then to English, and English stays.
void KvPlayer::LoadOsdLanguage() {
    const QString group = QStringLiteral("OSDLanguageSetting");
    const QVariant deutsch = ReadKey(group, QStringLiteral("OSDDeutschChecked"));
    const QVariant english = ReadKey(group, QStringLiteral("OSDEnglishChecked"));
    QRadioButton *deutschBt = m_commonSettingView->ui.OSDDeutschBt;
    QRadioButton *englishBt = m_commonSettingView->ui.OSDEnglishBt;
    if (deutsch.isValid() && deutsch.toBool()) {
        RetranslateAllViews(KvPlayerManager::kGerman);
        deutschBt->setChecked(true);
    }
    if (english.isValid() && english.toBool()) {
        RetranslateAllViews(KvPlayerManager::kEnglish);
        englishBt->setChecked(true);
    }
    // Reached only when neither language was ever stored. The country decides, not the language: a
    // German-speaking system set to Austria starts in English.
    if (!deutsch.isValid() && !english.isValid()) {
        if (QLocale().country() == QLocale::Germany) {
            RetranslateAllViews(KvPlayerManager::kGerman);
            deutschBt->setChecked(true);
        } else {
            englishBt->setChecked(true);
            RetranslateAllViews(KvPlayerManager::kEnglish);
        }
    }
}

void KvPlayer::SaveCurrentPlayListIndex() {
    QSettings *settings = Settings::settings();
    if (!settings) {
        return;
    }
    // Every switch saves the index, also the switch back to the same
    // channel that each list rebuild makes; a value set, even an unchanged
    // one, has the settings file written and flushed to disk on this thread.
    const QString key = QStringLiteral("KvPlayer/CurrentPlayListIndex");
    // Compared as text, because a value set during this run may come back as a number and one read
    // from the file as a string; for index 7 both give "7".
    const QVariant stored = settings->value(key);
    if (stored.isValid() && stored.toString() == QString::number(m_currentIndex)) {
        return;
    }
    // The path with the slash names the same entry that LoadSettings reads as CurrentPlayListIndex
    // in the group KvPlayer; the two must be changed together.
    settings->setValue(key, m_currentIndex);
}

// tr() looks a text up at the moment of the call, so these widgets keep their old language until
// this method runs again. A new text of the window itself needs a line here to follow a language
// switch.
void KvPlayer::RetranslateTexts() {
    minBt->setToolTip(tr("Minimize"));
    maxBt->setToolTip(tr("Maxmize"));
    norBt->setToolTip(tr("Normal"));
    closeBt->setToolTip(tr("Close"));
    NextButton_7->setText(tr("Next"));
    retryButton_2->setText(tr("Retry"));
    exitButton_2->setText(tr("Exit"));
    // The text is set with its %1 still open; no error code is filled in here.
    descriptionlabel_18->setText(tr("Stick upgrade failed.\n\n    Error code %1"));
    updateStateLabel->setText(tr("UPDATE IN PROGRESS..."));
    updateWaringLabel->setText(tr("Please do not unplug your\ndevice during this process"));
    // This is not a translated text: every run also sets the progress shown back to 0.
    DownloadProgress->setText(QStringLiteral("0"));
}

// Hands the language to the manager first, then renews the window's texts, the views, the message
// boxes, the help pages and last the menu images. The view pointers are used without a test, so
// all the views must exist before the first call, which at start comes from LoadOsdLanguage.
void KvPlayer::RetranslateAllViews(int language) {
    KvPlayerManager::GetInstance()->SetOsdLanguage(language);
    RetranslateTexts();

    // The views' own text steps, in this order.
    m_mainMenu->RetranslateTexts();
    m_channelsBt->RetranslateTexts();
    m_progressView->RetranslateTexts();
    m_volumeControl->RetranslateTexts();
    m_playList->RetranslateTexts();
    m_playListNoItemView->RetranslateTexts();
    m_mediaInfoView->RetranslateTexts();
    m_settingView->RetranslateTexts();
    m_searchChannelView->RetranslateTexts();
    m_manualSearchView->RetranslateTexts();
    m_subtitleView->RetranslateTexts();
    m_teletextView->RetranslateTexts();
    m_commonSettingView->RetranslateTexts();
    m_tvGuideView->RetranslateTexts();
    m_ciMenuPage->RetranslateTexts();
    m_ciDialog->RetranslateTexts();
    m_insertStickBox->RetranslateTexts();
    m_enqInputBox->RetranslateTexts();
    m_channelSortingView->RetranslateTexts();
    m_fingerPrintView->RetranslateTexts();
    m_mailNotifyView->RetranslateTexts();
    m_mailMessageList->RetranslateTexts();
    m_mailMessageView->RetranslateTexts();
    m_channelDetailsView->RetranslateTexts();
    m_audioVideoSettingView->RetranslateTexts();
    m_swUpdatesView->RetranslateTexts();
    m_noServiceBox->RetranslateTexts();
    m_autoSearchView->RetranslateTexts();
    m_searchView->RetranslateTexts();
    m_serviceView->RetranslateTexts();
    m_signalInfoView->RetranslateTexts();
    m_initialView->RetranslateTexts();
    m_statusLayer->RetranslateTexts();
    m_noStickLayer->RetranslateTexts();
    m_noSignalLayer->RetranslateTexts();

    // This box and m_noServiceBox have already run their own text step above. The titles and
    // contents are set after it, so whatever that step put there is replaced by the texts given
    // here.
    m_insertStickBox->SetTitle(tr("Warning"));
    m_insertStickBox->SetContent(tr("Please insert USB Stick!"));
    m_noServiceBox->SetTitle(tr("Warning"));
    m_noServiceBox->SetContent(tr("Service Not Exist!"));
    m_noSignalBox->SetTitle(tr("Warning"));
    m_noSignalBox->SetContent(tr("No signal!"));
    m_deviceNotReadyBox->SetTitle(tr("Warning"));
    m_deviceNotReadyBox->SetContent(tr("Device Not Ready!"));

    // The two pages are given the language number itself, so a language added to the manager has
    // to be known to them as well.
    m_faqView->LoadPage(language);
    m_manualView->LoadPage(language);

    QString image;
    if (language == KvPlayerManager::kGerman) {
        image = QStringLiteral("image/MainMenu/MAIN-MENU-de.png");
    } else if (language == KvPlayerManager::kEnglish) {
        image = QStringLiteral("image/MainMenu/MAIN-MENU.png");
    } else {
        // For any other language the texts above have been renewed, but both buttons keep the
        // image they had.
        return;
    }
    // In a style sheet a backslash starts an escape, so a Windows path has to be turned to forward
    // slashes before it goes into url().
    const QString path = QDir::fromNativeSeparators(SkinFile(image));
    // setStyleSheet replaces the widget's whole sheet, so further rules for it must go into this
    // string. The QPushButton selector also applies to push buttons inside the widget.
    m_mainMenu->setStyleSheet(
        QStringLiteral("QPushButton{image: url(%1);image-position: top right;}").arg(path));
    m_mainMenuButton->setStyleSheet(
        QStringLiteral("QPushButton{image: url(%1);image-position: top center;}").arg(path));
}

// Only the manager is told; m_playerUpdateAtStart, read in LoadSettings, is not changed by this
// call.
void KvPlayer::SetPlayerUpdateAtStart(bool atStart) {
    KvPlayerManager::GetInstance()->SetPlayerUpdateAtStart(atStart);
}

// Stored under m_stickKey, so the choice belongs to the current stick, while the player's own flag
// above has no key.
void KvPlayer::SetStickUpdateAtStart(bool atStart) {
    KvPlayerManager::GetInstance()->SetStickUpdateAtStart(m_stickKey, atStart);
}

// Fills in both counts and returns the smaller one, so the result stays 0 until both are above 0:
// 3 and 0 give 0, 3 and 1 give 1. Both pointers are written without a test and must not be null.
int KvPlayer::GetRejectCounts(int *device, int *player) {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    *device = manager->GetDeviceRejectCount(m_stickKey);
    *player = manager->GetPlayerRejectCount();
    return *device < *player ? *device : *player;
}
