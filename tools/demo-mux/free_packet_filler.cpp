/*
 * Sorts the insertions by due packet, cuts them into transport packets and puts these into the
 * free slots of the encoded stream. Each packet that is not free is copied at its own index, so
 * the output has as many packets as the input and the encoded streams keep their positions.
 * Packets wait in a single queue, so one that finds no free slot also holds back those behind it.
 */
#include "free_packet_filler.h"

#include <algorithm>
#include <deque>

namespace tavello::demomux {

namespace {

struct DuePacket {
    size_t due;
    TsPacket packet;
};

// The insertions as packets in the order they fall due; the continuity
// counters run in that order.
std::deque<DuePacket> Packetise(std::vector<Insertion> insertions) {
    // Stable, so that insertions due at the same packet keep the order in which the caller listed
    // them.
    std::stable_sort(
        insertions.begin(), insertions.end(),
        [](const Insertion &a, const Insertion &b) { return a.duePacket < b.duePacket; });
    streamkit::TsPacketiser packetiser;
    std::deque<DuePacket> queue;
    for (const Insertion &insertion : insertions) {
        const TsPackets packets = insertion.pes.empty()
                                      ? packetiser.Sections(insertion.pid, insertion.sections)
                                      : packetiser.Pes(insertion.pid, insertion.pes);
        for (const TsPacket &packet : packets) {
            queue.push_back({insertion.duePacket, packet});
        }
    }
    return queue;
}

} // namespace

TsPackets FillFreePackets(const TsPackets &encoded, const StreamTimeline &timeline,
                          std::vector<Insertion> insertions, std::string *error) {
    std::deque<DuePacket> queue = Packetise(std::move(insertions));
    const TsPacket null = streamkit::NullPacket();
    TsPackets out;
    out.reserve(encoded.size());
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (!timeline.IsFree(i)) {
            out.push_back(encoded[i]);
        } else if (!queue.empty() && queue.front().due <= i) {
            out.push_back(queue.front().packet);
            queue.pop_front();
        } else {
            out.push_back(null);
        }
    }
    // The loop has ended with packets still waiting, so the result is discarded rather than
    // returned with tables cut short.
    if (!queue.empty()) {
        *error = std::to_string(queue.size()) + " packets of tables and captions find no room";
        return {};
    }
    return out;
}

} // namespace tavello::demomux
