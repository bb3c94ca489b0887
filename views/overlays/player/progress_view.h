// The programme strip at the bottom of the video: the current channel's
// logo (or name), the present event's title, its begin and end time on
// either side of the progress bar, and the "MORE INFO" button that the main
// window wires.
//
// SetChannelInfo and UpdateChannelInfo read the entry's display record: the
// caller holds PlayListMutex around them.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_PROGRESS_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_PROGRESS_VIEW_H

#include "ui_progress_view.h"

#include "play_list_entry.h"

#include <QFrame>

class ProgressView : public QFrame, public Ui_ProgressView {
    Q_OBJECT

public:
    explicit ProgressView(QWidget *parent = nullptr);

    void RetranslateTexts();
    // Clears the strip, then fills it from the entry; null leaves it
    // cleared.
    void SetChannelInfo(PlaylistItemInfo *info);
    // Fills the strip without clearing it first; nothing for an entry
    // without a display record.
    void UpdateChannelInfo(PlaylistItemInfo *info);

public slots:
    void SetTitle(QString Str);
    void SetLogo(QString strPath);
    void SetBeginTime(QString str);
    void SetEndTime(QString str);
    void SteProgress(int value);

protected:
    // The title scrolls while the strip is shown.
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void ClearChannelInfo();
};

#endif
