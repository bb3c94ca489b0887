// The table of the demultiplexer's output pins, one record per pin, filled
// from the pin names. Each record holds one reference on its pin, released
// when the table is cleared or filled again, so every pin it names is valid.
#ifndef TAVELLO_GRAPH_DEMUX_PIN_TABLE_H
#define TAVELLO_GRAPH_DEMUX_PIN_TABLE_H

#include "filter_interfaces.h"
#include "stick/link/decoder_bridge.h"

#define DEMUX_PIN_MAX 128
#define DEMUX_PIN_KIND_LEN 32

struct DemuxPinInfo {
    uint32_t pid;
    char kind[DEMUX_PIN_KIND_LEN]; // first word of the pin name
    uint32_t programNumber;
    IPin *pin;         // referenced
    uint8_t connected; // a decoder was connected to this pin
    uint8_t spare[3];
};

// Reads kind, PID and program number of a name "KIND PID <pid> in Program
// <number>)": the kind is the text before the first space (at most 31
// characters), the PID the number after the second space, the program number
// the number after the fifth space up to ")" (spaces in it skipped); at most
// 9 digits each, 0 when absent.
void ParseDemuxPinName(const char *name, DemuxPinInfo *info);

class DemuxPinTable {
public:
    DemuxPinTable() = default;
    ~DemuxPinTable() { Clear(); }
    DemuxPinTable(const DemuxPinTable &) = delete;
    DemuxPinTable &operator=(const DemuxPinTable &) = delete;

    // Releases every pin and empties the table.
    void Clear();
    // Replaces the records by the pins (their references move into the
    // table), reading each pin's name.
    void Fill(IPin **pins, uint32_t count);
    // Every entry of the list has a record with its PID and program number.
    bool CoversList(const EsList &list) const;
    void ClearConnectedMarks();
    // The record belongs to the entry's stream: same PID and program number,
    // and the kind its stream type calls for.
    static bool Matches(const DemuxPinInfo &record, const EsListEntry &entry,
                        uint16_t programNumber);
    // The record of the entry's stream: same PID and program number, and
    // the kind its stream type calls for; null when none.
    DemuxPinInfo *MatchingRecord(const EsListEntry &entry, uint16_t programNumber);
    // The record of the first entry of the list whose stream type passes
    // wanted and which has a matching record; its stream type to *type.
    DemuxPinInfo *FirstMatch(const EsList &list, bool (*wanted)(uint32_t), uint32_t *type);

    uint32_t Count() const { return m_count; }
    DemuxPinInfo &operator[](uint32_t index) { return m_records[index]; }

private:
    DemuxPinInfo m_records[DEMUX_PIN_MAX] = {};
    uint32_t m_count = 0;
};

#endif
