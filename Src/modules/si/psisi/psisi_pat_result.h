// The PAT result collected by the PAT parser in scan and monitor status:
// {PID 0, table id 0, version, entry count} and up to 1999 entries {program
// number, PMT PID}, all big-endian; sent whole (8006 bytes) when the table
// is complete. Part of the PSI/SI context, under the context lock; kept by
// the PAT parser (psisi_pat.cpp).
#ifndef TAVELLO_SI_PSISI_PAT_RESULT_H
#define TAVELLO_SI_PSISI_PAT_RESULT_H

#include <cstdint>

namespace tavello::psisi {

constexpr uint32_t kPatResultBytes = 8006;
constexpr uint32_t kPatResultHeaderBytes = 7;
constexpr uint32_t kPatEntryBytes = 4;
constexpr uint16_t kPatResultMaxEntries = 1999;

struct PatResult {
    uint8_t bytes[kPatResultBytes];
    uint16_t count;
};

// Appends while fewer than 1999 entries are held.
void appendPatEntry(uint16_t programNumber, uint16_t pmtPid);
// The collected result with its header written; the collection starts
// again from no entry.
void takePatResult(uint8_t version, PatResult *result);
void forgetPatEntries();

} // namespace tavello::psisi

#endif
