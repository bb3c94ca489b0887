// The player's main menu: a green column with the entries SEARCH, TV GUIDE
// and SETTINGS (one of them checked: the page opened from the menu), a
// signal icon of five levels with its "Signal" text, and a badge beside
// SETTINGS while an update of the player or the stick is available. The
// entries only emit signals; the main window opens the pages.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_MAIN_MENU_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_MAIN_MENU_H

#include "ui_main_menu.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

// The shadow strip at the right edge of the main menu and of its button;
// the main window places views beside the green column by it.
constexpr int kMainMenuShadowWidth = 38;
// The colour of the main menu's column.
extern const char kMainMenuGreen[]; // "#84bc34"

class MainMenu : public QWidget, public Ui_MainMenu {
    Q_OBJECT

public:
    explicit MainMenu(QWidget *parent = nullptr);

    void RetranslateTexts();
    // The signal icon of a strength: level 0 below 1 or above 100, 1 up to
    // 33, 2 up to 66, 3 up to 99, 4 at 100.
    void SetSignalIcon(const int &value);
    // No entry checked, without a toggled signal.
    void ResetButtons();
    // The icon level SetSignalIcon chooses for a value.
    static int SignalLevel(int value);

signals:
    void SearchBtClickedSignal();
    void TvGuideBtClickedSignal();
    void SettigBtClickedSignal();
    void SignalInfoClickedSignal();

public slots:
    void SearchBtClickedSlot();
    void TvGuideBtClickedSlot();
    void SettigBtClickedSlot();
    void SignalInfoClickedSlot();
    // The version texts are not used; isHave sets the kind's update flag.
    void HavePlayerUpdate(QString curVersion, QString netVersion, QString versionDate, bool isHave);
    void StickHaveUpdate(QString curVersion, QString netVersion, QString versionDate, bool isHave);

protected:
    // The shadow strip at the right edge, the green column left of it.
    void paintEvent(QPaintEvent *event) override;

private:
    // Checks exactly the given entry.
    void CheckEntry(QPushButton *entry);
    // The badge while either update flag is set.
    void UpdateBadge();

    QString shadowPath_;
    QString signalPaths_[5];
    QString badgePath_;
    QPixmap shadow_;
    bool playerUpdate_ = false;
    bool stickUpdate_ = false;
};

// "QPushButton{image: url(<picture>);}" of a picture path.
QString ButtonImageSheet(const QString &picturePath);

#endif
