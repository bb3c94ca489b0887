// Reading one EIT section: its header, and the events of its events region
// as event nodes with their items, of which a rule decides which are kept.
#ifndef TAVELLO_SI_EPG_EVENT_WALK_H
#define TAVELLO_SI_EPG_EVENT_WALK_H

#include "mpegts/byte_span.h"
#include "si/epg_event_records.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tavello::epg {

struct EitSection {
    EPG_EitHeader_t header{}; // without events
    mpegts::ByteSpan events;  // between the fixed part and the CRC, inside the data
};

enum class SectionTake { Take, TooShort, Invalid };

// Invalid for a table id that is no EIT or a section_length of 15 or less;
// TooShort for fewer than 18 bytes.
SectionTake readEitSection(const uint8_t *section, uint32_t length, EitSection *out);

// The kept events of a section, chained in section order.
class EventChain {
public:
    bool empty() const { return nodes_.empty(); }
    EPG_EventNode_t *head() const { return empty() ? nullptr : nodes_.front().get(); }
    void append(std::unique_ptr<EPG_EventNode_t> node);
    template <typename Visit> void forEach(Visit visit) const {
        for (const auto &node : nodes_) {
            visit(*node);
        }
    }

private:
    std::vector<std::unique_ptr<EPG_EventNode_t>> nodes_;
};

using KeepRule = std::function<bool(const EPG_EventNode_t &)>;

// Start times are the broadcast's UTC plus offsetSeconds. An event whose
// descriptor loop runs past the region keeps no items and ends the walk;
// so does a node that cannot be allocated.
EventChain walkEvents(const EPG_EitHeader_t &header, mpegts::ByteSpan events, int32_t offsetSeconds,
                      const KeepRule &keep);

} // namespace tavello::epg

#endif
