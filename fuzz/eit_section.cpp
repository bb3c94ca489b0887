// One EIT section through the guide's section, event and descriptor
// decoding into event nodes, every event kept; nothing reaches the
// database.
#include "epg_eit_decode.h"

#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // An exact copy, so that a read past the input is caught.
    const std::vector<uint8_t> section(data, data + size);
    tavello::epg::EitSection eit;
    if (tavello::epg::readEitSection(section.data(), static_cast<uint32_t>(section.size()), &eit) !=
        tavello::epg::SectionTake::Take) {
        return 0;
    }
    auto node = std::make_unique<EPG_EventNode_t>();
    for (const tavello::epg::EitEvent &event : tavello::epg::decodeEitEvents(eit.events, 7200)) {
        tavello::epg::fillEventNode(eit.header, event, *node);
    }
    return 0;
}
