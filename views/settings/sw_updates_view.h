// The software-update page beside the settings menu: the running player's
// version, the stick's software version, the newer versions the update
// description offers with their dates, and the date of the last online
// synchronisation, on one of four pages (player update, stick update, both,
// none). While an update is pending a button starts it (UpdateNowSig); the
// main window downloads and installs. Every value comes from the main
// window and is shown as plain text, as it comes.
#ifndef TAVELLO_VIEWS_SETTINGS_SW_UPDATES_VIEW_H
#define TAVELLO_VIEWS_SETTINGS_SW_UPDATES_VIEW_H

#include "ui_sw_updates_view.h"

#include <QString>
#include <QWidget>

class SWUpdatesView : public QWidget, public Ui_SWUpdatesView {
    Q_OBJECT

public:
    explicit SWUpdatesView(QWidget *parent = nullptr);

    // Captions, button texts and the composed lines from the stored dates;
    // the values and the page stay.
    void RetranslateTexts();
    // The stick's current version; shows the stick row of the page without
    // updates for good.
    void SetStickCurrentVersion(QString version);
    // The date of the last online synchronisation, as finished text.
    void SetLastOnlineSyncDate(QString date);

signals:
    void UpdateNowSig();

public slots:
    void PlayerHaveUpdate(QString curVersion, QString netVersion, QString versionDate, bool isHave);
    void StickHaveUpdate(QString curVersion, QString netVersion, QString versionDate, bool isHave);
    // The page the two pending flags call for.
    void UpdateSWupdateView();
    void DownLoadNewVerison();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString LastSyncLine() const;
    QString PlayerDateLine() const;
    QString StickDateLine() const;

    bool playerUpdate_ = false;
    bool stickUpdate_ = false;
    QString lastSyncDate_;
    QString stickVersionDate_;
    QString playerVersionDate_;
};

#endif
