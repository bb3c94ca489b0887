// The play task's PMT walk into its stream, teletext and subtitle tables,
// and the decoder lists and stream information built from them.
#include "play_pmt.h"
#include "play_tables.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::vector<uint8_t> section(data, data + size);
    tavello::play::PlayTables tables;
    const auto programNumber =
        tavello::play::readPmt(tables, section.data(), static_cast<uint32_t>(section.size()));
    const uint16_t program = programNumber.value_or(0xFFFF);
    tavello::play::chooseStreams(tables.es, program,
                                 [](const EsInfo &stream) { return stream.languageIndex == 8; });
    tavello::play::streamsToStop(tables.es, program);
    tavello::play::streamInformation(tables);
    return 0;
}
