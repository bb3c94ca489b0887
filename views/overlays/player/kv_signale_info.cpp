/*
 * Fills the antenna dialog and passes its Close click on as a signal. The two value slots write
 * straight to their bars, while the channel logo is read from a play list entry under the lock its
 * caller holds.
 */
#include "kv_signale_info.h"

#include "channel_display_texts.h"
#include "channel_logo_label.h"
#include "play_list_mutex.h"

KvSignaleInfo::KvSignaleInfo(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    // The dialog flag makes the widget a window of its own even with a parent; modality has an
    // effect only on windows.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::ApplicationModal);
    QualityProgressBar->setValue(0);
    StrengtPprogressBar->setValue(0);
    RetranslateTexts();
    connect(CloseButton, &QPushButton::clicked, this, &KvSignaleInfo::CloseButtonClickedSignal);
}

void KvSignaleInfo::RetranslateTexts() {
    TitleLabel->setText(tr("Antenna Signal"));
    ContentLabel->setText(tr("Using the information about the current signal strength and quality "
                             "below you may optimize the position of your antenna."));
    ChannelLabel->setText(tr("Channel"));
    StrengthLabel->setText(tr("Strength"));
    QualityLabel->setText(tr("Quality "));
    CloseButton->setText(tr("Close"));
}

void KvSignaleInfo::SetChannelLogo(pPlaylistItemInfo_t info) {
    // An entry without a display record returns before the lock check, so the lock is required
    // only when the record is really read.
    if (info == nullptr || info->pChannelsItem == nullptr) {
        return;
    }
    AssertPlayListLocked("KvSignaleInfo::SetChannelLogo");
    ShowChannelLogo(ChannelLogo,
                    ChannelLogoText(info->pChannelsItem, QString::fromLatin1(kDefaultListLogo)));
}

void KvSignaleInfo::SetStrengthValue(int vAlue) {
    StrengtPprogressBar->setValue(vAlue);
}

void KvSignaleInfo::SetQualityValue(int vAlue) {
    QualityProgressBar->setValue(vAlue);
}
