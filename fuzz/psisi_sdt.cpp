// The SDT parser on arbitrary sections, in every status that parses it.
#include "psisi.h"
#include "psisi_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tavello::fuzz::RunSectionParser(
        ProcessSdtTable, [] { return PSISI_StartSdtFilter(0); }, 0x0011, 0x42, data, size);
    return 0;
}
