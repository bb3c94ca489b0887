// KvPlayer: the user's stored choices at start, the window's own texts and
// the switch of the display language.
#include "kv_player.h"

#include "last_online_sync_date.h"

#include "channels_bt.h"
#include "guide/tv_guide_view.h"
#include "overlays/ci_menu.h"
#include "overlays/enq_input_message_box.h"
#include "overlays/finger_print_view.h"
#include "overlays/kv_signale_info.h"
#include "overlays/mail_message_list.h"
#include "overlays/mail_message_notify_view.h"
#include "overlays/mail_message_view.h"
#include "overlays/main_menu.h"
#include "overlays/main_menu_button.h"
#include "overlays/play_list.h"
#include "overlays/play_list_noitem_view.h"
#include "overlays/progress_view.h"
#include "overlays/tavello_tv_service_view.h"
#include "overlays/uimessage_box.h"
#include "overlays/vioce_contral_bt.h"
#include "scan/auto_search_view.h"
#include "scan/channel_detailed_info_view.h"
#include "scan/channel_sorting_view.h"
#include "scan/manual_search_view.h"
#include "scan/search_channel_view.h"
#include "start/initial_view.h"
#include "start/layer.h"

#include "channel_list_index.h"
#include "kv_player_manager.h"
#include "settings.h"
#include "skin_path.h"

#include <QDir>
#include <QLocale>

namespace {

// Reads one key of one group; each read opens and closes the group.
QVariant ReadKey(const QString &group, const QString &key, const QVariant &absent = QVariant()) {
    QSettings *settings = Settings::settings();
    if (!settings) {
        return absent;
    }
    settings->beginGroup(group);
    const QVariant value = settings->value(key, absent);
    settings->endGroup();
    return value;
}

} // namespace

void KvPlayer::LoadSettings() {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    m_lastOnlineSyncDate = LastOnlineSyncDateText(manager->GetLastOfflineTime());
    // SWUpdatesView::SetLastOnlineSyncDate shows it once the page exists.

    m_currentIndex =
        ReadKey(QStringLiteral("KvPlayer"), QStringLiteral("CurrentPlayListIndex"), 0).toInt();
    m_playerUpdateAtStart = manager->GetPlayerUpdateAtStart();
    if (ChnanelListDataBase *index = GetChnanelListDataBase(); index && index->Count() != 0) {
        m_haveSavedLists = true;
    }

    const QVariant activate = ReadKey(QStringLiteral("ChannelSorting"), QStringLiteral("Activate"));
    m_activeChannelList = (!activate.isValid() || activate.toBool()) ? 1 : 0;
    if (m_activeChannelList == 1) {
        m_channelSortingView->YesRadioButton->setChecked(true);
    } else {
        m_channelSortingView->NoRadioButton->setChecked(true);
    }
    // The teletext, audio, subtitle, zoom, aspect ratio and foreground
    // pages are applied with their views.

    LoadOsdLanguage();

    m_manualSearchView->SetComboBoxIndex(
        ReadKey(QStringLiteral("ManualSearch"), QStringLiteral("ComboBoxIndex"), 0).toInt());
}

void KvPlayer::LoadOsdLanguage() {
    const QString group = QStringLiteral("OSDLanguageSetting");
    const QVariant deutsch = ReadKey(group, QStringLiteral("OSDDeutschChecked"));
    const QVariant english = ReadKey(group, QStringLiteral("OSDEnglishChecked"));
    if (deutsch.isValid() && deutsch.toBool()) {
        RetranslateAllViews(KvPlayerManager::kGerman);
    }
    if (english.isValid() && english.toBool()) {
        RetranslateAllViews(KvPlayerManager::kEnglish);
    }
    if (!deutsch.isValid() && !english.isValid()) {
        if (QLocale().country() == QLocale::Germany) {
            RetranslateAllViews(KvPlayerManager::kGerman);
        } else {
            RetranslateAllViews(KvPlayerManager::kEnglish);
        }
    }
}

void KvPlayer::SaveCurrentPlayListIndex() {
    QSettings *settings = Settings::settings();
    if (!settings) {
        return;
    }
    settings->beginGroup(QStringLiteral("KvPlayer"));
    settings->setValue(QStringLiteral("CurrentPlayListIndex"), m_currentIndex);
    settings->endGroup();
}

void KvPlayer::RetranslateTexts() {
    minBt->setToolTip(tr("Minimize"));
    maxBt->setToolTip(tr("Maxmize"));
    norBt->setToolTip(tr("Normal"));
    closeBt->setToolTip(tr("Close"));
    NextButton_7->setText(tr("Next"));
    retryButton_2->setText(tr("Retry"));
    exitButton_2->setText(tr("Exit"));
    descriptionlabel_18->setText(tr("Stick upgrade failed.\n\n    Error code %1"));
    updateStateLabel->setText(tr("UPDATE IN PROGRESS..."));
    updateWaringLabel->setText(tr("Please do not unplug your\ndevice during this process"));
    DownloadProgress->setText(QStringLiteral("0"));
}

void KvPlayer::RetranslateAllViews(int language) {
    KvPlayerManager::GetInstance()->SetOsdLanguage(language);
    RetranslateTexts();

    // The views' own text steps, in this order; the views still to come
    // take their places in it (media information and settings menu after
    // the empty play list; subtitle and teletext views and settings pages
    // before the TV guide; audio-and-video menu and software-update page
    // after the event details; programme search after the automatic scan).
    m_mainMenu->RetranslateTexts();
    m_channelsBt->RetranslateTexts();
    m_progressView->RetranslateTexts();
    m_volumeControl->RetranslateTexts();
    m_playList->RetranslateTexts();
    m_playListNoItemView->RetranslateTexts();
    m_searchChannelView->RetranslateTexts();
    m_manualSearchView->RetranslateTexts();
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
    m_noServiceBox->RetranslateTexts();
    m_autoSearchView->RetranslateTexts();
    m_serviceView->RetranslateTexts();
    m_signalInfoView->RetranslateTexts();
    m_initialView->RetranslateTexts();
    m_statusLayer->RetranslateTexts();
    m_noStickLayer->RetranslateTexts();

    m_insertStickBox->SetTitle(tr("Warning"));
    m_insertStickBox->SetContent(tr("Please insert USB Stick!"));
    m_noServiceBox->SetTitle(tr("Warning"));
    m_noServiceBox->SetContent(tr("Service Not Exist!"));
    m_noSignalBox->SetTitle(tr("Warning"));
    m_noSignalBox->SetContent(tr("No signal!"));
    m_deviceNotReadyBox->SetTitle(tr("Warning"));
    m_deviceNotReadyBox->SetContent(tr("Device Not Ready!"));

    // The help pages load again in the new language once they exist.

    QString image;
    if (language == KvPlayerManager::kGerman) {
        image = QStringLiteral("image/MainMenu/MAIN-MENU-de.png");
    } else if (language == KvPlayerManager::kEnglish) {
        image = QStringLiteral("image/MainMenu/MAIN-MENU.png");
    } else {
        return;
    }
    const QString path = QDir::fromNativeSeparators(SkinFile(image));
    m_mainMenu->setStyleSheet(
        QStringLiteral("QPushButton{image: url(%1);image-position: top right;}").arg(path));
    m_mainMenuButton->setStyleSheet(
        QStringLiteral("QPushButton{image: url(%1);image-position: top center;}").arg(path));
}

void KvPlayer::SetPlayerUpdateAtStart(bool atStart) {
    KvPlayerManager::GetInstance()->SetPlayerUpdateAtStart(atStart);
}

void KvPlayer::SetStickUpdateAtStart(bool atStart) {
    KvPlayerManager::GetInstance()->SetStickUpdateAtStart(m_stickKey, atStart);
}

int KvPlayer::GetRejectCounts(int *device, int *player) {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    *device = manager->GetDeviceRejectCount(m_stickKey);
    *player = manager->GetPlayerRejectCount();
    return *device < *player ? *device : *player;
}
