/*
 * Runs a polling loop that brings the display records of the current play list up to date on
 * request. A request leaves its packed ids and a flag in atomics, and the loop picks them up at
 * its next cycle. Under the play-list lock a pass either recomputes the progress of an event still
 * running or loads the present event from the guide. The pacing sleeps and the signal follow once
 * the lock is released.
 */
#include "refresh_epg_date_thread.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"

#include "clock.h"
#include "si/epg_query.h"
#include "si/epg_time.h"

#include <QCoreApplication>

#include <cstdio>
#include <limits>

namespace {

constexpr uint32_t kCycleMs = 1000;
constexpr uint32_t kEntryMs = 1;

// The guide query of the present event: rows of the short-event table of
// the present/following tables, matched exactly.
constexpr uint32_t kPresentFollowingTables = 0;
constexpr uint32_t kExactMatch = 0;

// All three ids travel in one atomic value, so a pass cannot mix the ids of two requests. The
// casts drop sign bits that would spill into the neighbouring fields: 1, 2, 3 packs to
// 0x0000000100020003.
uint64_t PackIds(int networkId, int tsId, int serviceId) {
    return (uint64_t{static_cast<uint16_t>(networkId)} << 32) |
           (uint64_t{static_cast<uint16_t>(tsId)} << 16) | static_cast<uint16_t>(serviceId);
}

// The end time still counts as running. A positive duration is required because RefreshPlayList
// divides by it.
bool HoldsRunningEvent(const ChannelsItem &item, int64_t now) {
    return item.startTime <= now && now <= item.endTime && item.duration > 0 &&
           item.eventName != nullptr && item.eventName[0] != '\0';
}

// The zero duration makes HoldsRunningEvent fail, so the next pass asks the guide again for this
// entry.
void ShowNoInformation(ChannelsItem &item) {
    const QByteArray text =
        QCoreApplication::translate("RefreshEpgDateThread", "no information").toUtf8();
    ReplaceText(item.eventName, CopyText(text));
    ReplaceText(item.startTimeChr, SharedEmptyText());
    ReplaceText(item.endTimeChr, SharedEmptyText());
    item.startTime = 0;
    item.endTime = 0;
    item.duration = 0;
    item.progress = 0;
}

} // namespace

RefreshEpgDateThread::RefreshEpgDateThread(QObject *parent) : QThread(parent) {}

void RefreshEpgDateThread::RequestRefresh(int networkId, int tsId, int serviceId) {
    m_ids.store(PackIds(networkId, tsId, serviceId), std::memory_order_release);
    m_refreshRequested.store(true, std::memory_order_release);
}

// The stop flag stays set until SetStop(false); a thread started again before that leaves run at
// once.
void RefreshEpgDateThread::SetStop(bool stop) {
    m_stop.store(stop);
    m_refreshRequested.store(false);
}

void RefreshEpgDateThread::run() {
    while (!m_stop.load()) {
        if (m_refreshRequested.load(std::memory_order_acquire)) {
            const uint64_t ids = m_ids.load(std::memory_order_acquire);
            int walked = 0;
            {
                PlayListLock lock;
                walked =
                    RefreshPlayList(static_cast<uint16_t>(ids >> 32),
                                    static_cast<uint16_t>(ids >> 16), static_cast<uint16_t>(ids));
            }
            // A list of 300 entries adds 300 sleeps of 1 ms to the 1000 ms cycle.
            for (int i = 0; i < walked; ++i) {
                tavello::os::currentClock().sleepMs(kEntryMs);
            }
            // Emitted after every requested pass, also one skipped for want of a time. The lock is
            // free by now, so a slot that takes it does not wait for this thread.
            emit UpdateEpgInfoSucceed();
            m_refreshRequested.store(false);
        }
        tavello::os::currentClock().sleepMs(kCycleMs);
    }
}

int RefreshEpgDateThread::RefreshPlayList(uint16_t networkId, uint16_t tsId, uint16_t serviceId) {
    AssertPlayListLocked("RefreshEpgDateThread::RefreshPlayList");
    const int64_t now = EPG_GetCurrentTime();
    // Going on without a time would find no running event and overwrite the records with "no
    // information"; leaving here keeps what they show.
    if (now == 0) {
        return 0;
    }
    // One id other than zero is enough to name a channel.
    const bool channelNamed = networkId != 0 || tsId != 0 || serviceId != 0;
    PlayListDataBase *list = GetCurrentPlayListDataBase();
    for (int i = 0; i < list->GetCount(); ++i) {
        PlaylistItemInfo *entry = list->GetItemInfo(i);
        // Entries without a service or a display record are passed over, yet they count in the
        // number returned.
        if (entry != nullptr && entry->pServiceInfo != nullptr && entry->pChannelsItem != nullptr) {
            const ServiceKey &key = entry->pServiceInfo->m_stService;
            ChannelsItem &item = *entry->pChannelsItem;
            const bool named = channelNamed && key.m_dwNetId == networkId && key.m_dwTsId == tsId &&
                               key.m_dwServiceId == serviceId;
            if (!named && HoldsRunningEvent(item, now)) {
                // Whole per cent, rounded down: start 1000, duration 600 and time 1150 give 25; at
                // the end time, 1600, it is 100.
                item.progress = (now - item.startTime) * 100 / item.duration;
            } else {
                LoadPresentEvent(*entry->pServiceInfo, item);
            }
        }
    }
    return list->GetCount();
}

void RefreshEpgDateThread::LoadPresentEvent(const dvb_service_t &service, ChannelsItem &item) {
    // Room for a 16-bit id in decimal: at most five digits and the terminator.
    char networkId[8];
    char tsId[8];
    char serviceId[8];
    std::snprintf(networkId, sizeof(networkId), "%d", int{service.m_stService.m_dwNetId});
    std::snprintf(tsId, sizeof(tsId), "%d", int{service.m_stService.m_dwTsId});
    std::snprintf(serviceId, sizeof(serviceId), "%d", int{service.m_stService.m_dwServiceId});
    // The condition points to these pairs and they point to the buffers above, so all of them must
    // live until the query returns.
    DB_FieldPair pairs[] = {{"original_network_id", networkId, 0},
                            {"tansport_stream_id", tsId, 0},
                            {"service_id", serviceId, 0}};
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 3, pairs};
    const EPG_EventQuery query{kPresentFollowingTables, EPG_RESULT_SHORT_EVENT, kExactMatch,
                               &condition};
    EPG_OutputEvent output{};
    bool found = false;
    if (EPG_QueryEvents(&query, &output) == 0 && output.m_dwBlockCount > 0 &&
        output.m_pstBlocks != nullptr) {
        const int64_t now = EPG_GetCurrentTime();
        const EPG_EventResults_t &block = output.m_pstBlocks[0];
        const auto *rows = static_cast<const EPG_SingleEvent_t *>(block.m_pRows);
        // Only the first block is read, and the first row that fits ends the search.
        for (uint32_t r = 0; rows != nullptr && r < block.m_dwRowCount && !found; ++r) {
            const EPG_SingleEvent_t &row = rows[r];
            const auto *shortEvent = static_cast<const EPG_ShortEvent_t *>(row.m_pItem);
            // Guide times are 32-bit; anything larger is no event of the
            // broadcast.
            if (shortEvent == nullptr || row.m_dwItemKind != EPG_ITEM_SHORT_EVENT ||
                row.m_qwStartTime > std::numeric_limits<uint32_t>::max()) {
                continue;
            }
            const auto start = static_cast<int64_t>(row.m_qwStartTime);
            const int64_t end = start + row.m_dwDuration;
            // No time lies strictly between equal ends, so a row of duration 0 never gets through
            // to the division below.
            if (start < now && now < end) {
                ReplaceText(item.eventName,
                            CopyText(shortEvent->m_acEventName, shortEvent->m_bEventNameLen));
                item.startTime = start;
                item.endTime = end;
                item.duration = static_cast<int32_t>(row.m_dwDuration);
                ReplaceText(item.startTimeChr, ClockText(start));
                ReplaceText(item.endTimeChr, ClockText(end));
                const int64_t progress = (now - start) * 100 / row.m_dwDuration;
                item.progress = progress < 0 || progress > 99 ? 0 : progress;
                found = true;
            }
        }
    }
    // Runs after a failed query too, which is why output must start zeroed. The rows must not be
    // used after this.
    EPG_FreeOutputEvent(&output);
    if (!found) {
        ShowNoInformation(item);
    }
}
