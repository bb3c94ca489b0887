/*
 * Copies an entry's display record into the strip's widgets. SetChannelInfo clears first and then
 * hands over to UpdateChannelInfo, which converts each field and passes it to the matching setter;
 * the strip keeps no copy of the entry. Showing and hiding the strip starts and stops the title's
 * marquee.
 */
#include "progress_view.h"

#include "channel_display_texts.h"
#include "channel_logo_label.h"
#include "dvb_text.h"
#include "play_list_mutex.h"
#include "see_through_shape.h"

ProgressView::ProgressView(QWidget *parent) : QFrame(parent) {
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    MedaiaTitle->SetScrollMode(0);
    // Where the screen cannot blend, the strip keeps its texts' plates, the
    // bar and the button, and the picture (and the subtitles on it) shows
    // around them.
    new SeeThroughShape(this, [this] {
        // Rebuilt from the widgets' present geometry on each call, so it holds no stale positions.
        // mapTo turns each part's own origin into strip coordinates, which is needed when a part
        // sits inside a nested container.
        QRegion shown;
        for (const QWidget *part :
             {static_cast<QWidget *>(MediaLogo), static_cast<QWidget *>(MedaiaTitle),
              static_cast<QWidget *>(BeginTime), static_cast<QWidget *>(progressBar),
              static_cast<QWidget *>(EndTime), static_cast<QWidget *>(MoreInfo)}) {
            shown += QRect(part->mapTo(this, QPoint()), part->size());
        }
        return shown;
    });
    RetranslateTexts();
}

void ProgressView::RetranslateTexts() {
    MoreInfo->setText(tr("MORE INFO"));
}

// Clearing first matters for an entry without a display record: UpdateChannelInfo returns early
// for it, and the previous channel's logo, title and times would otherwise stay on screen.
void ProgressView::SetChannelInfo(PlaylistItemInfo *info) {
    ClearChannelInfo();
    if (info != nullptr) {
        UpdateChannelInfo(info);
    }
}

// The null checks come before the lock assertion, so a call with nothing to show needs no lock.
// The record is read only during this call.
void ProgressView::UpdateChannelInfo(PlaylistItemInfo *info) {
    if (info == nullptr || info->pChannelsItem == nullptr) {
        return;
    }
    AssertPlayListLocked("ProgressView::UpdateChannelInfo");
    const ChannelsItem *record = info->pChannelsItem;
    SetLogo(ChannelLogoText(record, QString::fromLatin1(kDefaultListLogo)));
    SetTitle(DvbStringToQString(record->eventName));
    SetBeginTime(QString::fromUtf8(record->startTimeChr));
    SetEndTime(QString::fromUtf8(record->endTimeChr));
    SteProgress(static_cast<int>(record->progress));
}

void ProgressView::SetTitle(QString Str) {
    MedaiaTitle->SetText(Str);
}

void ProgressView::SetLogo(QString strPath) {
    ShowChannelLogo(MediaLogo, strPath);
}

void ProgressView::SetBeginTime(QString str) {
    BeginTime->setText(str);
}

void ProgressView::SetEndTime(QString str) {
    EndTime->setText(str);
}

void ProgressView::SteProgress(int value) {
    progressBar->setValue(value);
}

// The marquee runs only between show and hide, so a hidden strip does not keep scrolling its
// title.
void ProgressView::showEvent(QShowEvent *event) {
    QFrame::showEvent(event);
    MedaiaTitle->StartSorll();
}

void ProgressView::hideEvent(QHideEvent *event) {
    QFrame::hideEvent(event);
    MedaiaTitle->StopSorll();
}

void ProgressView::ClearChannelInfo() {
    MedaiaTitle->ClearText();
    MediaLogo->clear();
    BeginTime->clear();
    EndTime->clear();
    progressBar->setValue(0);
}
