// One EIT section through the guide's section, event and descriptor walk
// into event nodes, every event kept; nothing reaches the database.
#include "epg_event_walk.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // An exact copy, so that a read past the input is caught.
    const std::vector<uint8_t> section(data, data + size);
    tavello::epg::EitSection eit;
    if (tavello::epg::readEitSection(section.data(), static_cast<uint32_t>(section.size()), &eit) ==
        tavello::epg::SectionTake::Take) {
        tavello::epg::walkEvents(eit.header, eit.events, 7200,
                                 [](const EPG_EventNode_t &) { return true; });
    }
    return 0;
}
