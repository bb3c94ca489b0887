// The worker of the programme search. It lives in a thread of its own
// (owned by the search page) and runs the searches over the receiver's
// guide database there: a clock-time text finds the programmes that start
// or end at that hour and minute; any other text is searched as a service
// name, a genre name and an event name, and the finds are merged per
// service. The results go into the caller's list, which the worker touches
// only while its Search slot runs.
#ifndef TAVELLO_VIEWS_GUIDE_SEARCH_THREAD_H
#define TAVELLO_VIEWS_GUIDE_SEARCH_THREAD_H

#include "play_list_entry.h"

#include "si/dvb_service.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>

// One search result: a service and the programmes found for it. Made with
// new and zero-filled; the records and their texts come from the receiver
// heap.
struct SearchListItemInfo_t {
    // The three ids; tuner type, spare byte and frequency stay 0.
    ServiceKey key;
    // The service's display record, or null.
    ChannelsItem *service;
    // The programmes found for the service, or null while none was searched.
    QList<ChannelsItem *> *programmes;
};
typedef SearchListItemInfo_t *pSearchListItemInfo_t;

Q_DECLARE_METATYPE(QList<pSearchListItemInfo_t> *)

class SearchThread : public QObject {
    Q_OBJECT

public:
    // The Part's wait after a failed programme query of the clock-time
    // search.
    static constexpr int kDefaultRetryDelayMs = 1000;

    SearchThread();
    ~SearchThread() override;

    // The wait after each failed programme query of the clock-time search;
    // from any thread.
    void SetRetryDelay(int milliseconds) { m_nRetryDelayMs = milliseconds; }

    // The whole of one result: its key zeroed, its records and its
    // programme list released, then the record itself.
    static void FreeResult(pSearchListItemInfo_t result);

signals:
    void SearchFinishedSig(QString SearchStr);

public slots:
    void Search(QString str, QList<pSearchListItemInfo_t> *ResultList);

private:
    void SearchByText(const QString &text);
    void SearchByServiceName(const QString &text);
    void SearchByGenre(const QString &text);
    void SearchByEventName(const QString &text);
    void SearchByStartTime(const QString &text);
    void CompleteServiceRecords();
    void FillServiceName(pSearchListItemInfo_t result);
    const char *GetChannelLogoUtf8(const char *channelName);
    void ClearResults();
    int IndexOfService(uint16_t originalNetworkId, uint16_t transportStreamId,
                       uint16_t serviceId) const;
    int IndexOfEvent(int resultIndex, const ChannelsItem *programme) const;
    int AddResult(pSearchListItemInfo_t result);
    // One row of an event query as a programme of its service; false when
    // the service already holds one at the same hours and minutes (or no
    // memory was there).
    bool AddProgramme(uint16_t originalNetworkId, uint16_t transportStreamId, uint16_t serviceId,
                      int64_t start, uint32_t duration, const char *name, uint8_t nameLength);
    // Whether the page wants the thread to end: no further query is made.
    static bool Stopping();
    // The retry wait, in steps that notice a stop.
    void RetryWait() const;

    QList<pSearchListItemInfo_t> *m_pResultList = nullptr;
    QByteArray m_baLogoName;
    std::atomic<int> m_nRetryDelayMs{kDefaultRetryDelayMs};
};

#endif
