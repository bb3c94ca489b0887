// The settings and service menu: under the captions "SETTINGS" and
// "SERVICE" one button per entry. A click marks the entry, clears the other
// marks and emits the entry's signal; the main window opens the page. Two
// entries ("CI Menu", "Text Message") stay hidden; "CI Menu" and "Tavello
// TV Service" are enabled by the main window while the stick's module is
// ready. A badge beside "SW updates" shows while an update of the player or
// the stick is available.
#ifndef TAVELLO_VIEWS_SETTINGS_SETTING_VIEW_H
#define TAVELLO_VIEWS_SETTINGS_SETTING_VIEW_H

#include "ui_setting_view.h"

#include <QList>
#include <QString>
#include <QWidget>

class SettingView : public QWidget, public Ui_SettingView {
    Q_OBJECT

public:
    explicit SettingView(QWidget *parent = nullptr);

    // The captions and entry texts; marks, enabled states and the badge stay.
    void RetranslateTexts();
    // No entry marked.
    void UncheckAllButtons();
    void SetCiMenuEnabled(bool enabled);
    void SetTavelloTVServiceEnabled(bool enabled);
    // The badge while either update flag is set, none otherwise.
    void RefreshUpdateIcon();

signals:
    void ChannelSearchBtClicked();
    void ChannelSortBtClicked();
    void AudioVideoBtClicked();
    void OSDlanguageBtClicked();
    void TeletTextBtClicked();
    void CIMenuBtClicked();
    void SWupdateBtClicked();
    void FAQSupportBtClicked();
    void ManualBtClicked();
    void TavelloTVSerBtClicked();
    void TextMessageBtClicked();

public slots:
    void ChannelSearchBtClickedSlot();
    void ChannelSortBtClickedSlot();
    void AudioVideoBtClickedSlot();
    void OSDlanguageBtClickedSlot();
    void TeletTextBtClickedSlot();
    void CIMenuBtClickedSlot();
    void SWupdateBtClickedSlot();
    void FAQSupportBtClickedSlot();
    void ManualBtClickedSlot();
    void TavelloTVSerBtClickedSlot();
    void TextMessageBtClickedSlot();
    // The version texts are not used; isHave sets the kind's update flag.
    void HavePlayerUpdate(QString curVersion, QString netVersion, QString versionDate, bool isHave);
    void StickHaveUpdate(QString curVersion, QString netVersion, QString versionDate, bool isHave);

protected:
    // A press on the menu's own surface does nothing.
    void mousePressEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The eleven entry buttons in menu order.
    QList<QPushButton *> Entries() const;
    // Marks entry (a button that cannot be checked stays unmarked) and
    // clears the others.
    void MarkEntry(QPushButton *entry);

    QString shadowPath_;
    QString updateIconPath_;
    bool playerUpdate_ = false;
    bool stickUpdate_ = false;
};

#endif
