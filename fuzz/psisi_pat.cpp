// The PAT parser on arbitrary sections, in every status that parses it.
#include "psisi.h"
#include "psisi_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tavello::fuzz::RunSectionParser(
        ProcessPatTable, [] { return PSISI_StartPatFilter(0); }, 0x0000, 0x00, data, size);
    return 0;
}
