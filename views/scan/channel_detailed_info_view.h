// The details page of one broadcast event: the channel's logo (or name),
// the event's time span, name, genre and text, with BACK and WATCH. The
// main window sets the logo, the play-list index and the first texts; the
// page asks the receiver's programme guide for the rest and decides whether
// WATCH is offered: for a NOW tile always, for a guide row or a search
// result only while the event runs on the day it started.
#ifndef TAVELLO_VIEWS_SCAN_CHANNEL_DETAILED_INFO_VIEW_H
#define TAVELLO_VIEWS_SCAN_CHANNEL_DETAILED_INFO_VIEW_H

#include "ui_channel_detailed_info_view.h"

#include "si/dvb_service.h"

#include <QWidget>

#include <cstdint>

struct ChannelsItem;
struct EpgServiceEntry;
struct PlaylistItemInfo;

class ChannelDetailedInfoView : public QWidget, public Ui_ChannelDetailedInfoView {
    Q_OBJECT

public:
    explicit ChannelDetailedInfoView(QWidget *parent = nullptr);

    void RetranslateTexts();
    // A path into the skin folder shows the picture it names; any other
    // text (the channel name) is shown as text.
    void SetChannelLogo(const QString &logo);
    void SetTimeText(const QString &text);
    void SetNameText(const QString &text);
    void SetTypeText(const QString &text);
    void SetDetailText(const QString &text);
    void ShowWatchButton();
    void HideWatchButton();
    void SetPlayListIndex(int index);
    int GetPlayListIndex() const;
    // Empties the logo and the four texts and scrolls the text back to the
    // top; WATCH keeps its visibility.
    void ClearInfo();

    // A NOW tile: the entry of the current play list (the caller does not
    // hold PlayListMutex); WATCH shown, details from the present/following
    // tables.
    void ShowNowEvent(PlaylistItemInfo *entry);
    // A guide row: the event at eventIndex of the service's day with these
    // numbers; nothing happens when there is none or it has no start time.
    void ShowGuideEvent(EpgServiceEntry *service, int year, int month, int day, int weekday,
                        int eventIndex);
    // A search result; nothing happens without a record, a start time or a
    // duration. Returns 0.
    int ShowSearchEvent(ServiceKey key, ChannelsItem *record);
    // Fills name, time, text and genre from the guide (table 0
    // present/following, 1 schedule); what the guide does not give stays as
    // it is. Returns 0.
    int LoadEventDetails(uint16_t networkId, uint16_t tsId, uint16_t serviceId, int64_t startTime,
                         int table);

signals:
    void BackPushButtonClickedSig();
    void WatchPushButtonClickedSig();
    // Watch by the ids of the service shown; the main window listens to it,
    // the Watch button itself emits only WatchPushButtonClickedSig.
    void WatchPushButtonClickedSignal(unsigned int netId, unsigned int tsId,
                                      unsigned int serviceId);

public slots:
    void BackPushButtonClickedSlot();
    void WatchPushButtonClickedSlot();

private:
    // WATCH while the event runs now and started on the given date.
    void SetWatchByTime(int64_t startTime, int64_t endTime, int year, int month, int day);

    int m_nPlayListIndex = -1;
};

#endif
