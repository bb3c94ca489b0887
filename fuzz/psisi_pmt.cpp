// The PMT parser on arbitrary sections, in every status that parses it.
#include "psisi.h"
#include "psisi_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tavello::fuzz::RunSectionParser(
        ProcessPmtTable, [] { return PSISI_StartPmtFilter(0x100, 1); }, 0x0100, 0x02, data, size);
    return 0;
}
