/*
 * Paints the menu column with its shadow strip and turns clicks into signals. The constructor
 * resolves the skin pictures once; later SetSignalIcon and UpdateBadge only swap style sheets that
 * name them. A click on a page entry passes through CheckEntry before its signal goes out, so
 * receivers find the checked state already settled. The update flags of player and stick are kept
 * apart and share one badge.
 */
#include "main_menu.h"

#include "see_through_shape.h"
#include "skin_path.h"

#include <QDir>
#include <QPainter>

const char kMainMenuGreen[] = "#84bc34";

namespace {

// A skin picture in the form a style sheet's url() takes.
QString SheetPicture(const QString &relativePath) {
    // A style sheet reads a backslash as an escape character, so the path needs forward slashes.
    return QDir::fromNativeSeparators(SkinFile(relativePath));
}

} // namespace

QString ButtonImageSheet(const QString &picturePath) {
    return QStringLiteral("QPushButton{image: url(%1);}").arg(picturePath);
}

MainMenu::MainMenu(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    shadowPath_ = SkinFile(QStringLiteral("image/MainMenu/MENU1-shadow.png"));
    // If the picture can't be loaded, shadow_ stays null and paintEvent leaves the strip undrawn.
    shadow_.load(shadowPath_);
    for (int level = 0; level < 5; ++level) {
        signalPaths_[level] =
            SheetPicture(QStringLiteral("image/MainMenu/signal-%1.png").arg(level));
    }
    badgePath_ = SheetPicture(QStringLiteral("image/MainMenu/exclamation.png"));
    ResetButtons();
    SetSignalIcon(0);
    playerUpdate_ = false;
    stickUpdate_ = false;
    // A dialog, as every overlay: on X11 only a dialog's window is transient
    // for the main window, which a window manager keeps it above.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    LeaveShadowStripOutUnlessComposited(this, kMainMenuShadowWidth);
    RetranslateTexts();
    connect(SearchBt, &QPushButton::clicked, this, &MainMenu::SearchBtClickedSlot);
    connect(TvGuideBt, &QPushButton::clicked, this, &MainMenu::TvGuideBtClickedSlot);
    connect(SettigBt, &QPushButton::clicked, this, &MainMenu::SettigBtClickedSlot);
    // The text and the icon are two buttons for one action, so both lead to the same slot.
    connect(signalTile, &QPushButton::clicked, this, &MainMenu::SignalInfoClickedSlot);
    connect(signalView, &QPushButton::clicked, this, &MainMenu::SignalInfoClickedSlot);
}

void MainMenu::RetranslateTexts() {
    SearchBt->setText(tr("SEARCH"));
    TvGuideBt->setText(tr("TV GUIDE"));
    SettigBt->setText(tr("SETTINGS"));
    signalTile->setText(tr("Signal"));
}

int MainMenu::SignalLevel(int value) {
    // The result indexes signalPaths_ and must stay within 0 to 4. A value of 101 gives 0, not the
    // top level; 33 gives 1, 34 gives 2, 67 gives 3.
    if (value < 1 || value > 100) {
        return 0;
    }
    if (value <= 33) {
        return 1;
    }
    if (value <= 66) {
        return 2;
    }
    return value <= 99 ? 3 : 4;
}

void MainMenu::SetSignalIcon(const int &value) {
    signalView->setStyleSheet(ButtonImageSheet(signalPaths_[SignalLevel(value)]));
}

void MainMenu::ResetButtons() {
    for (QPushButton *entry : {TvGuideBt, SettigBt, SearchBt}) {
        // Switching checkable off drops the checked state without a toggled signal, which
        // setChecked(false) would send; switching it on again makes the entry usable as before.
        entry->setCheckable(false);
        entry->setCheckable(true);
    }
}

void MainMenu::SearchBtClickedSlot() {
    CheckEntry(SearchBt);
    emit SearchBtClickedSignal();
}

void MainMenu::TvGuideBtClickedSlot() {
    CheckEntry(TvGuideBt);
    emit TvGuideBtClickedSignal();
}

void MainMenu::SettigBtClickedSlot() {
    CheckEntry(SettigBt);
    emit SettigBtClickedSignal();
}

void MainMenu::SignalInfoClickedSlot() {
    emit SignalInfoClickedSignal();
}

void MainMenu::HavePlayerUpdate(QString, QString, QString, bool isHave) {
    playerUpdate_ = isHave;
    UpdateBadge();
}

void MainMenu::StickHaveUpdate(QString, QString, QString, bool isHave) {
    stickUpdate_ = isHave;
    UpdateBadge();
}

void MainMenu::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    if (!shadow_.isNull()) {
        // The picture is stretched to the menu's present height. With a width of 300 the strip
        // starts at x = 262 and the column fills 0 to 261.
        painter.drawPixmap(width() - kMainMenuShadowWidth, 0,
                           shadow_.scaled(kMainMenuShadowWidth, height(), Qt::IgnoreAspectRatio,
                                          Qt::FastTransformation));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QLatin1String(kMainMenuGreen)));
    painter.drawRoundedRect(QRect(0, 0, width() - kMainMenuShadowWidth, height()), 0, 0);
}

// A click may already have toggled the entry off if it was checked before. Setting the state here
// keeps it checked after a second click.
void MainMenu::CheckEntry(QPushButton *entry) {
    for (QPushButton *each : {TvGuideBt, SettigBt, SearchBt}) {
        each->setChecked(each == entry);
    }
}

// Both flags are asked, so a report of no update for the player does not remove a badge that the
// stick still needs.
void MainMenu::UpdateBadge() {
    updateTooltip->setStyleSheet(playerUpdate_ || stickUpdate_ ? ButtonImageSheet(badgePath_)
                                                               : QString());
}
