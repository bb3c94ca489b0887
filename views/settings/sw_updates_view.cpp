/*
 * Fills the software-update page and picks which of its four stacked pages is in front. The same
 * value appears in twin labels on several pages, so each setter writes the whole group at once and
 * a page change needs no refilling. Dates are kept as members because the lines around them are
 * translated: RetranslateTexts builds them again from the stored dates. The two update slots store
 * their flag and end in UpdateSWupdateView, which derives the page from both flags.
 */
#include "sw_updates_view.h"

#include "kv_player_manager.h"

#include <QLabel>

#include <initializer_list>

namespace {

// Keeps twin labels in step: a label left out of a list would go on showing its old text on its
// own page.
void SetTexts(std::initializer_list<QLabel *> labels, const QString &text) {
    for (QLabel *label : labels) {
        label->setText(text);
    }
}

} // namespace

SWUpdatesView::SWUpdatesView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    playerUpdate_ = false;
    stickUpdate_ = false;
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    // Matches the two flags, both false until an update slot reports otherwise.
    stackedWidget->setCurrentWidget(NoNewVersion);
    // Versions and dates come from the network and the stick: a text such
    // as "<img src=...>" is shown as it stands, never read as markup.
    for (QLabel *label :
         {PlayerCurrentVersionValue, PlayerCurrentVersionValue_2, PlayerCurrentVersionValue_3,
          PlayerNewVersionValue, PlayerNewVersionValue_2, StickCurrentVersionValue,
          StickCurrentVersionValue_2, StickCurrentVersionValue_3, StickNewVersionValue,
          StickNewVersionValue_2, NewPlayerVersionDate, NewPlayerVersionDate_2, NewStickVersionDate,
          NewStickVersionDate_2, LastOnLineDate, LastOnLineDate_2, LastOnLineDate_3,
          LastOnLineDate_4}) {
        label->setTextFormat(Qt::PlainText);
    }
    // The player's version can be asked for here; the stick's arrives later through
    // SetStickCurrentVersion or StickHaveUpdate.
    SetTexts({PlayerCurrentVersionValue, PlayerCurrentVersionValue_2, PlayerCurrentVersionValue_3},
             KvPlayerManager::GetInstance()->GetPlayerVersion());
    // This row stays hidden until SetStickCurrentVersion shows it; StickHaveUpdate fills the value
    // label but does not show it.
    StickCurrentVersion_2->hide();
    StickCurrentVersionValue_2->hide();
    // Three of the four date labels are hidden here, LastOnLineDate_4 is not. All four still get
    // each new text.
    LastOnLineDate->hide();
    LastOnLineDate_2->hide();
    LastOnLineDate_3->hide();
    // No date is stored yet, so the synchronisation line reads "none yet" after this call.
    RetranslateTexts();
    for (QPushButton *button : {UpdateBt_1, UpdateBt_2, UpdateBt_3}) {
        connect(button, &QPushButton::clicked, this, &SWUpdatesView::DownLoadNewVerison);
    }
}

// See docs/decisions/0013-last-sync-none-yet.md.
QString SWUpdatesView::LastSyncLine() const {
    if (lastSyncDate_.isEmpty()) {
        return tr("Last online-syncronization date: none yet");
    }
    return tr("Last online-syncronization date: %1").arg(lastSyncDate_);
}

QString SWUpdatesView::PlayerDateLine() const {
    return tr("This software version is up to date as of: %1").arg(playerVersionDate_);
}

QString SWUpdatesView::StickDateLine() const {
    return tr("This software version is up to date as of: %1").arg(stickVersionDate_);
}

void SWUpdatesView::RetranslateTexts() {
    SetTexts({PlayerCurrentVersion, PlayerCurrentVersion_2, PlayerCurrentVersion_3},
             tr("Current player version"));
    SetTexts({PlayerNewVersion, PlayerNewVersion_2}, tr("New player version"));
    StickCurrentVersion->setText(tr("Current stick Sequence"));
    StickCurrentVersion_2->setText(tr("Device software version"));
    StickCurrentVersion_3->setText(tr("Current stick Sequence"));
    SetTexts({StickNewVersion, StickNewVersion_2}, tr("New stick Sequence"));
    descriptionlabel_2->setText(tr("A new software version is available for your player:"));
    descriptionlabel->setText(tr("A new software version is available for your stick:"));
    descriptionlabel_3->setText(
        tr("A new software version is available for your player and stick:"));
    for (QPushButton *button : {UpdateBt_1, UpdateBt_2, UpdateBt_3}) {
        button->setText(tr("Download the new version\n(recommended)"));
    }
    SetTexts({LastOnLineDate, LastOnLineDate_2, LastOnLineDate_3, LastOnLineDate_4},
             LastSyncLine());
    SetTexts({NewPlayerVersionDate, NewPlayerVersionDate_2}, PlayerDateLine());
    SetTexts({NewStickVersionDate_2, NewStickVersionDate}, StickDateLine());
}

void SWUpdatesView::SetStickCurrentVersion(QString version) {
    SetTexts({StickCurrentVersionValue, StickCurrentVersionValue_2, StickCurrentVersionValue_3},
             version);
    StickCurrentVersion_2->show();
    StickCurrentVersionValue_2->show();
}

// The date is stored first because LastSyncLine reads the member; an empty date brings back the
// "none yet" line.
void SWUpdatesView::SetLastOnlineSyncDate(QString date) {
    lastSyncDate_ = date;
    SetTexts({LastOnLineDate, LastOnLineDate_2, LastOnLineDate_3, LastOnLineDate_4},
             LastSyncLine());
}

// Date and flag are stored before they are used: PlayerDateLine reads the one, UpdateSWupdateView
// the other. The labels are filled even when isHave is false, and only the page then depends on
// the flag.
void SWUpdatesView::PlayerHaveUpdate(QString curVersion, QString netVersion, QString versionDate,
                                     bool isHave) {
    playerVersionDate_ = versionDate;
    playerUpdate_ = isHave;
    SetTexts({PlayerCurrentVersionValue, PlayerCurrentVersionValue_2, PlayerCurrentVersionValue_3},
             curVersion);
    SetTexts({PlayerNewVersionValue, PlayerNewVersionValue_2}, netVersion);
    SetTexts({NewPlayerVersionDate, NewPlayerVersionDate_2}, PlayerDateLine());
    UpdateSWupdateView();
}

// The stick's counterpart of PlayerHaveUpdate. It leaves the player's flag alone, so a pending
// player update stays in view.
void SWUpdatesView::StickHaveUpdate(QString curVersion, QString netVersion, QString versionDate,
                                    bool isHave) {
    stickVersionDate_ = versionDate;
    stickUpdate_ = isHave;
    SetTexts({StickCurrentVersionValue, StickCurrentVersionValue_2, StickCurrentVersionValue_3},
             curVersion);
    SetTexts({StickNewVersionValue, StickNewVersionValue_2}, netVersion);
    SetTexts({NewStickVersionDate_2, NewStickVersionDate}, StickDateLine());
    UpdateSWupdateView();
}

void SWUpdatesView::UpdateSWupdateView() {
    QWidget *page = NoNewVersion;
    // Both flags must be tested first. With the single tests ahead, two pending updates would show
    // the player's page and leave out the stick's.
    if (playerUpdate_ && stickUpdate_) {
        page = PlayerStickHaveNew;
    } else if (playerUpdate_) {
        page = PlayerHaveNewVersion;
    } else if (stickUpdate_) {
        page = StickHaveNewVersion;
    }
    stackedWidget->setCurrentWidget(page);
}

// The three download buttons share this slot, and the signal does not say which page it came from.
void SWUpdatesView::DownLoadNewVerison() {
    emit UpdateNowSig();
}

void SWUpdatesView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
}
