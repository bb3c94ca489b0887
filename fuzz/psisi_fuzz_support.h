// Shared by the PSI/SI fuzz targets: runs one section parser on the input in
// scan, monitor and zapping status, on one table slot opened once, with the
// neighbours of the PSI/SI module replaced by stand-ins that drop what they
// are sent.
#ifndef TAVELLO_FUZZ_PSISI_FUZZ_SUPPORT_H
#define TAVELLO_FUZZ_PSISI_FUZZ_SUPPORT_H

#include <cstddef>
#include <cstdint>

namespace tavello::fuzz {

using SectionParser = int (*)(int32_t, const uint8_t *, uint32_t);
using TableStart = int (*)();

// start opens the table (pid, tableId) the first time; the input then goes
// to parser once per status, with the service its table id extension names
// in both lists. The lists are emptied afterwards.
void RunSectionParser(SectionParser parser, TableStart start, uint16_t pid, uint16_t tableId,
                      const uint8_t *data, size_t size);

} // namespace tavello::fuzz

#endif
