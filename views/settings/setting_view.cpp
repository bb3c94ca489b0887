/*
 * Builds the settings menu, marks the entry last clicked and shows an icon while an update is
 * reported. Each entry's click runs a slot that moves the mark through MarkEntry and then emits a
 * signal for whoever handles that entry. HavePlayerUpdate and StickHaveUpdate feed two separate
 * flags, and RefreshUpdateIcon derives the icon from both. The constructor resolves the picture
 * paths and resets the flags before any of these can run.
 */
#include "setting_view.h"

#include "see_through_shape.h"
#include "setting_panel_paint.h"

#include "overlays/player/main_menu.h"

#include "skin_path.h"

#include <QDir>

SettingView::SettingView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    shadowPath_ = SkinFile(QStringLiteral("image/MainMenu/MENU2-shadow.png"));
    // A style sheet's url() takes "/" only.
    updateIconPath_ =
        QDir::fromNativeSeparators(SkinFile(QStringLiteral("image/MainMenu/exclamation.png")));
    playerUpdate_ = false;
    stickUpdate_ = false;
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setAttribute(Qt::WA_TranslucentBackground);
    LeaveShadowStripOutUnlessComposited(this, kSettingPanelShadowWidth);
    // Hidden entries stay connected and stay in Entries, so showing one again needs no further
    // wiring here.
    CIMenuBt->hide();
    TextMessageBt->hide();
    RetranslateTexts();
    connect(ChannelSearchBt, &QPushButton::clicked, this, &SettingView::ChannelSearchBtClickedSlot);
    connect(ChannelSortBt, &QPushButton::clicked, this, &SettingView::ChannelSortBtClickedSlot);
    connect(AudioVideoBt, &QPushButton::clicked, this, &SettingView::AudioVideoBtClickedSlot);
    connect(OSDlanguageBt, &QPushButton::clicked, this, &SettingView::OSDlanguageBtClickedSlot);
    connect(TeletTextBt, &QPushButton::clicked, this, &SettingView::TeletTextBtClickedSlot);
    connect(CIMenuBt, &QPushButton::clicked, this, &SettingView::CIMenuBtClickedSlot);
    connect(SWupdateBt, &QPushButton::clicked, this, &SettingView::SWupdateBtClickedSlot);
    connect(FAQSupportBt, &QPushButton::clicked, this, &SettingView::FAQSupportBtClickedSlot);
    connect(ManualBt, &QPushButton::clicked, this, &SettingView::ManualBtClickedSlot);
    connect(TavelloTVSerBt, &QPushButton::clicked, this, &SettingView::TavelloTVSerBtClickedSlot);
    connect(TextMessageBt, &QPushButton::clicked, this, &SettingView::TextMessageBtClickedSlot);
}

void SettingView::RetranslateTexts() {
    Settinglabel->setText(tr("SETTINGS"));
    ChannelSearchBt->setText(tr("Channel search"));
    ChannelSortBt->setText(tr("Channel List"));
    // Button text takes a single ampersand as a shortcut marker; the doubled one shows as one
    // character.
    AudioVideoBt->setText(tr("Audio && Video"));
    OSDlanguageBt->setText(tr("OSD Language"));
    TeletTextBt->setText(tr("Teletext"));
    CIMenuBt->setText(tr("CI Menu"));
    ServiceLabel->setText(tr("SERVICE"));
    SWupdateBt->setText(tr("SW updates"));
    FAQSupportBt->setText(tr("FAQ && Support"));
    ManualBt->setText(tr("Manual"));
    TavelloTVSerBt->setText(tr("Tavello TV Service"));
    TextMessageBt->setText(tr("Text Message"));
}

// UncheckAllButtons and MarkEntry both walk this list, so an entry left out would keep a stale
// mark.
QList<QPushButton *> SettingView::Entries() const {
    return {ChannelSearchBt, ChannelSortBt, AudioVideoBt, OSDlanguageBt,  TeletTextBt,  CIMenuBt,
            SWupdateBt,      FAQSupportBt,  ManualBt,     TavelloTVSerBt, TextMessageBt};
}

void SettingView::UncheckAllButtons() {
    for (QPushButton *entry : Entries()) {
        entry->setChecked(false);
    }
}

void SettingView::SetCiMenuEnabled(bool enabled) {
    CIMenuBt->setEnabled(enabled);
}

void SettingView::SetTavelloTVServiceEnabled(bool enabled) {
    TavelloTVSerBt->setEnabled(enabled);
}

// Sets each entry's mark from the comparison, so the clicked one ends up checked even when the
// click had just toggled it off. With ManualBt passed, ManualBt gets true and the other ten get
// false. A second click on an entry therefore leaves it marked, unlike in the audio-and-video
// panel.
void SettingView::MarkEntry(QPushButton *entry) {
    for (QPushButton *each : Entries()) {
        each->setChecked(each == entry);
    }
}

void SettingView::ChannelSearchBtClickedSlot() {
    MarkEntry(ChannelSearchBt);
    emit ChannelSearchBtClicked();
}

void SettingView::ChannelSortBtClickedSlot() {
    MarkEntry(ChannelSortBt);
    emit ChannelSortBtClicked();
}

void SettingView::AudioVideoBtClickedSlot() {
    MarkEntry(AudioVideoBt);
    emit AudioVideoBtClicked();
}

void SettingView::OSDlanguageBtClickedSlot() {
    MarkEntry(OSDlanguageBt);
    emit OSDlanguageBtClicked();
}

void SettingView::TeletTextBtClickedSlot() {
    MarkEntry(TeletTextBt);
    emit TeletTextBtClicked();
}

void SettingView::CIMenuBtClickedSlot() {
    MarkEntry(CIMenuBt);
    emit CIMenuBtClicked();
}

void SettingView::SWupdateBtClickedSlot() {
    MarkEntry(SWupdateBt);
    emit SWupdateBtClicked();
}

void SettingView::FAQSupportBtClickedSlot() {
    MarkEntry(FAQSupportBt);
    emit FAQSupportBtClicked();
}

void SettingView::ManualBtClickedSlot() {
    MarkEntry(ManualBt);
    emit ManualBtClicked();
}

void SettingView::TavelloTVSerBtClickedSlot() {
    MarkEntry(TavelloTVSerBt);
    emit TavelloTVSerBtClicked();
}

void SettingView::TextMessageBtClickedSlot() {
    MarkEntry(TextMessageBt);
    emit TextMessageBtClicked();
}

// The three texts are ignored here; only isHave counts. A later call with false withdraws this
// source's report and leaves stickUpdate_ alone.
void SettingView::HavePlayerUpdate(QString, QString, QString, bool isHave) {
    playerUpdate_ = isHave;
    RefreshUpdateIcon();
}

void SettingView::StickHaveUpdate(QString, QString, QString, bool isHave) {
    stickUpdate_ = isHave;
    RefreshUpdateIcon();
}

void SettingView::RefreshUpdateIcon() {
    // Either flag is enough: with playerUpdate_ true and stickUpdate_ false the icon sheet is set,
    // and it goes only once both are false. The empty sheet removes the one set before.
    updateTooltip->setStyleSheet(playerUpdate_ || stickUpdate_ ? ButtonImageSheet(updateIconPath_)
                                                               : QString());
}

// Swallows presses on the panel's own area: the event stays accepted, while QWidget's handler
// would ignore it.
void SettingView::mousePressEvent(QMouseEvent *) {}

void SettingView::paintEvent(QPaintEvent *) {
    PaintSettingPanel(this, shadowPath_, QColor(QLatin1String(kSettingMenuBlock)));
}
