// The guide refresh thread: keeps the present event, its times and its
// progress in the display record of every entry of the current play list
// current from the receiver's guide. On request it walks the list under
// PlayListMutex, advances the progress of events still running, asks the
// guide for the present event of every other entry and then emits
// UpdateEpgInfoSucceed().
//
// The loop sleeps on the program's clock (tavello::os::currentClock): 1000
// ms per cycle and 1 ms for every entry of a pass, so a test clock drives
// it. The entries' sleeps come after the pass has released the lock: the
// GUI thread takes it for every change of the lists and every read of a
// display record, and would otherwise wait for them.
#ifndef TAVELLO_APP_REFRESH_EPG_DATE_THREAD_H
#define TAVELLO_APP_REFRESH_EPG_DATE_THREAD_H

#include "play_list_entry.h"

#include <QThread>

#include <atomic>
#include <cstdint>

class RefreshEpgDateThread : public QThread {
    Q_OBJECT

public:
    explicit RefreshEpgDateThread(QObject *parent = nullptr);

    // Asks for a pass. Ids 0, 0, 0 name no channel; the ids of a channel
    // make the pass fetch its present event even while the record still
    // holds a running one. A request that comes while a pass runs is
    // absorbed by that pass. Any thread.
    void RequestRefresh(int networkId, int tsId, int serviceId);
    // true ends the loop at the start of its next cycle; any value also
    // drops a pending request. Any thread.
    void SetStop(bool stop);

    // One pass over the current play list with the low 16 bits of the ids;
    // the caller holds PlayListMutex. Skipped while the receiver has no
    // time. The number of entries walked, for the sleeps that pace it.
    int RefreshPlayList(uint16_t networkId, uint16_t tsId, uint16_t serviceId);

signals:
    void UpdateEpgInfoSucceed();

protected:
    void run() override;

private:
    // Fetches the present event of the service into the record.
    void LoadPresentEvent(const dvb_service_t &service, ChannelsItem &item);

    std::atomic<bool> m_refreshRequested{false};
    std::atomic<bool> m_stop{false};
    // The three ids of the last request, 16 bits each, stored before the
    // request flag is set and read after it is seen.
    std::atomic<uint64_t> m_ids{0};
};

#endif
