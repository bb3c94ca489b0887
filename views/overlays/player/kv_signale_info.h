// The "Antenna Signal" dialog: title, hint, the current channel's logo (or
// name) and two bars with the signal strength and quality, and a Close
// button. Application-modal while shown; the bars follow every tuner
// status, shown or not.
//
// SetChannelLogo reads the entry's display record: the caller holds
// PlayListMutex around it.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_KV_SIGNALE_INFO_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_KV_SIGNALE_INFO_H

#include "ui_kv_signale_info.h"

#include "play_list_entry.h"

#include <QWidget>

class KvSignaleInfo : public QWidget, public Ui_KvSignaleInfo {
    Q_OBJECT

public:
    explicit KvSignaleInfo(QWidget *parent = nullptr);

    void RetranslateTexts();

signals:
    void CloseButtonClickedSignal();

public slots:
    // A null entry keeps what is shown.
    void SetChannelLogo(pPlaylistItemInfo_t info);
    // A value outside 0 to 100 leaves the bar as it is.
    void SetStrengthValue(int vAlue);
    void SetQualityValue(int vAlue);
};

#endif
