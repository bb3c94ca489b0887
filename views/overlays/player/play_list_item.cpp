/*
 * Writes one row's values into its form and runs the title's marquee while the pointer is over the
 * row.
 */
#include "play_list_item.h"

#include "channel_logo_label.h"

#include <QEvent>

PlayListItem::PlayListItem(QWidget *parent) : PlayListRowWidget(parent) {
    setupUi(this);
    TitleLabel->SetScrollMode(0);
}

void PlayListItem::SetLogo(const QString &logo) {
    ShowChannelLogo(LogoLabel, logo);
}

void PlayListItem::SetTitle(const QString &title) {
    if (title != TitleLabel->GetText()) {
        TitleLabel->SetText(title);
    }
}

void PlayListItem::SetTime(const QString &time) {
    Timelabel->setText(time);
}

void PlayListItem::SetProgress(const int &progress) {
    progressBar->setValue(progress);
}

// Enter and Leave are only observed here; each event still goes on to QWidget::event, so normal
// handling is kept.
bool PlayListItem::event(QEvent *event) {
    if (event->type() == QEvent::Enter) {
        TitleLabel->StartSorll();
    } else if (event->type() == QEvent::Leave) {
        TitleLabel->StopSorll();
    }
    return QWidget::event(event);
}
