// The NIT parser on arbitrary sections, in every status that parses it.
#include "psisi.h"
#include "psisi_fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tavello::fuzz::RunSectionParser(
        ProcessNitTable, [] { return PSISI_StartNitFilter(0, 0x40); }, 0x0010, 0x40, data, size);
    return 0;
}
