// The demultiplexer's pin table and the reading of pin names.
#include "graph/demux_pin_table.h"
#include "pin_walk.h"
#include "stream_kinds.h"

#include <cstring>

namespace {

// Nine digits at most give 999999999, which fits in 32 bits, so ReadNumber cannot overflow. A
// longer number is cut after its ninth digit.
constexpr int kMaxDigits = 9;
constexpr size_t kMaxNameBytes = 128;

// The position after the n-th space, or null when the name has fewer.
const char *AfterSpace(const char *name, int n) {
    // Spaces are counted singly, so two in a row count as two. For "a b c" and n = 2 the result
    // points at "c".
    for (const char *p = name; *p != '\0'; ++p) {
        if (*p == ' ' && --n == 0) {
            return p + 1;
        }
    }
    return nullptr;
}

// A decimal number from text after leading spaces up to the end character;
// spaces inside are skipped when skipSpaces.
uint32_t ReadNumber(const char *text, char end, bool skipSpaces) {
    // A name with too few spaces arrives here as null and reads as 0.
    if (text == nullptr) {
        return 0;
    }
    while (*text == ' ') {
        ++text;
    }
    uint32_t value = 0;
    int digits = 0;
    // Skipped spaces do not use up the digit limit: with skipSpaces "1 2)" reads as 12, without it
    // as 1.
    for (; *text != '\0' && *text != end && digits < kMaxDigits; ++text) {
        if (*text == ' ' && skipSpaces) {
            continue;
        }
        if (*text < '0' || *text > '9') {
            break;
        }
        value = value * 10 + static_cast<uint32_t>(*text - '0');
        ++digits;
    }
    return value;
}

} // namespace

// Fields are found by counting spaces, not by their words. "Video - 256 x y 3)" gives kind
// "Video", pid 256 after the second space and program number 3 after the fifth.
void ParseDemuxPinName(const char *name, DemuxPinInfo *info) {
    size_t kindLength = std::strcspn(name, " ");
    if (kindLength > DEMUX_PIN_KIND_LEN - 1) {
        kindLength = DEMUX_PIN_KIND_LEN - 1;
    }
    std::memcpy(info->kind, name, kindLength);
    info->kind[kindLength] = '\0';
    info->pid = ReadNumber(AfterSpace(name, 2), ' ', false);
    info->programNumber = ReadNumber(AfterSpace(name, 5), ')', true);
}

void DemuxPinTable::Clear() {
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_records[i].pin != nullptr) {
            m_records[i].pin->Release();
        }
        m_records[i] = DemuxPinInfo{};
    }
    m_count = 0;
}

// Takes over the caller's reference to each pin without adding one; Clear gives it back later. The
// old records go first, which also sets m_count to 0 so that it runs in step with i.
void DemuxPinTable::Fill(IPin **pins, uint32_t count) {
    Clear();
    for (uint32_t i = 0; i < count && i < DEMUX_PIN_MAX; ++i) {
        std::string name = tavello::dshow::PinName(pins[i]).substr(0, kMaxNameBytes - 1);
        DemuxPinInfo &record = m_records[m_count++];
        ParseDemuxPinName(name.c_str(), &record);
        record.pin = pins[i];
    }
    // Pins beyond the table's capacity get no record, so their references are released here or
    // they would leak.
    for (uint32_t i = DEMUX_PIN_MAX; i < count; ++i) {
        pins[i]->Release();
    }
}

// Compares pid and program number but not the kind, so it is looser than Matches. An empty list
// counts as covered.
bool DemuxPinTable::CoversList(const EsList &list) const {
    for (uint16_t e = 0; e < list.count && e < ES_LIST_MAX_ENTRIES; ++e) {
        bool found = false;
        for (uint32_t i = 0; i < m_count && !found; ++i) {
            found = m_records[i].pid == list.entries[e].pid &&
                    m_records[i].programNumber == list.programNumber;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}

void DemuxPinTable::ClearConnectedMarks() {
    for (uint32_t i = 0; i < m_count; ++i) {
        m_records[i].connected = 0;
    }
}

bool DemuxPinTable::Matches(const DemuxPinInfo &record, const EsListEntry &entry,
                            uint16_t programNumber) {
    return record.pid == entry.pid && record.programNumber == programNumber &&
           KindMatchesStreamType(record.kind, entry.streamType);
}

// The pointer leads into the table itself; the next Clear or Fill resets the record behind it.
DemuxPinInfo *DemuxPinTable::MatchingRecord(const EsListEntry &entry, uint16_t programNumber) {
    for (uint32_t i = 0; i < m_count; ++i) {
        if (Matches(m_records[i], entry, programNumber)) {
            return &m_records[i];
        }
    }
    return nullptr;
}

// The order of the list decides, not that of the pins. The type is written only on a match, so
// callers must test the returned record before using it.
DemuxPinInfo *DemuxPinTable::FirstMatch(const EsList &list, bool (*wanted)(uint32_t),
                                        uint32_t *type) {
    for (uint16_t e = 0; e < list.count && e < ES_LIST_MAX_ENTRIES; ++e) {
        const EsListEntry &entry = list.entries[e];
        DemuxPinInfo *record =
            wanted(entry.streamType) ? MatchingRecord(entry, list.programNumber) : nullptr;
        if (record != nullptr) {
            *type = entry.streamType;
            return record;
        }
    }
    return nullptr;
}
