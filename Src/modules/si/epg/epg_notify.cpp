#include "epg_notify.h"

#include "si/epg_time.h"

#include <atomic>
#include <mutex>

namespace tavello::epg {

namespace {

// A callback of the user interface and its context. The callback runs with
// the registration held, so a change waits for a call in progress on
// another thread: once the user interface has set another callback (or
// none), the old context is no longer used and may go. A callback may
// change its own registration; it must not wait for a thread that does.
template <typename Callback> class Registration {
public:
    void set(void *newContext, Callback newCallback) {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        callback_ = newCallback;
        context_ = newContext;
    }
    // Calls the callback when both it and its context are set.
    template <typename... Args> void call(Args... args) {
        std::lock_guard<std::recursive_mutex> guard(lock_);
        if (callback_ != nullptr && context_ != nullptr) {
            callback_(context_, args...);
        }
    }

private:
    std::recursive_mutex lock_;
    Callback callback_ = nullptr;
    void *context_ = nullptr;
};

Registration<EPG_EventChangeCallback> &eventChange() {
    static Registration<EPG_EventChangeCallback> &registration =
        *new Registration<EPG_EventChangeCallback>;
    return registration;
}

Registration<EPG_DateChangeCallback> &dateChange() {
    static Registration<EPG_DateChangeCallback> &registration =
        *new Registration<EPG_DateChangeCallback>;
    return registration;
}

std::atomic<uint32_t> g_lastDateTime{0};

struct Date {
    int32_t year = 0, month = 0, day = 0;

    static Date of(uint32_t seconds) {
        Date date;
        int32_t hour = 0, minute = 0, second = 0;
        EPG_SecondsToDate(seconds, &date.year, &date.month, &date.day, &hour, &minute, &second);
        return date;
    }
    bool operator==(const Date &other) const {
        return year == other.year && month == other.month && day == other.day;
    }
};

} // namespace

EPG_EventChangeInfo_t changeRecordFor(const EPG_EitHeader_t &header) {
    EPG_EventChangeInfo_t change{};
    change.m_wServiceId = header.m_wServiceId;
    change.m_wTsId = header.m_wTsId;
    change.m_wOnId = header.m_wOnId;
    return change;
}

void addChangedDate(EPG_EventChangeInfo_t &change, uint32_t startTime) {
    const Date date = Date::of(startTime);
    const EPG_ChangedDate_t entry{static_cast<uint32_t>(date.year),
                                  static_cast<uint8_t>(date.month), static_cast<uint8_t>(date.day)};
    for (uint32_t i = 0; i < change.m_dwDateCount; ++i) {
        const EPG_ChangedDate_t &known = change.m_astDates[i];
        if (known.m_dwYear == entry.m_dwYear && known.m_bMonth == entry.m_bMonth &&
            known.m_bDay == entry.m_bDay) {
            return;
        }
    }
    if (change.m_dwDateCount < EPG_MAX_CHANGED_DATES) {
        change.m_astDates[change.m_dwDateCount++] = entry;
    }
}

void notifyEventChange(const EPG_EventChangeInfo_t &change, uint32_t kind) {
    eventChange().call(change, kind);
}

void setLastDateTime(uint32_t seconds) {
    g_lastDateTime.store(seconds);
}

} // namespace tavello::epg

using namespace tavello::epg;

extern "C" {

void EPG_SetEventChangeNotifyCallback(void *context, EPG_EventChangeCallback callback) {
    eventChange().set(context, callback);
}

void EPG_SetDateChangeNotifyCallback(void *context, EPG_DateChangeCallback callback) {
    dateChange().set(context, callback);
}

// On the task "psisi" after every TOT. The date-change callback runs also
// when the date stayed; the user interface compares dates itself.
void EPG_CheckDateChange(void) {
    const uint32_t now = EPG_GetCurrentTime();
    if (!(Date::of(now) == Date::of(g_lastDateTime.load())) &&
        EPG_SendDBManageCmd(EPG_MANAGE_DATE_CHANGED, nullptr, 0) == 1) {
        g_lastDateTime.store(now);
    }
    dateChange().call();
}

} // extern "C"
