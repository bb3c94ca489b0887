// Puts the PES packets of one PID together from its transport packets. A
// packet ends where the next one starts, or as soon as the length its header
// declares is complete; video PES packets usually leave the length open.
#ifndef TAVELLO_DSHOW_FILTERS_PES_ASSEMBLER_H
#define TAVELLO_DSHOW_FILTERS_PES_ASSEMBLER_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavello::filters {

class PesAssembler {
public:
    // Receives one whole PES packet (header included); valid during the call.
    using Sink = std::function<void(const uint8_t *pes, size_t length)>;

    // Anything larger is damage; it is dropped rather than grown without end.
    static constexpr size_t kMaxPesSize = 4 * 1024 * 1024;

    // Adds the payload of one 188-byte packet of the PID.
    void AddPacket(const uint8_t *packet, const Sink &sink);
    // Forgets the packet being assembled, as after a seek or a new input.
    void Reset();

private:
    void Discard();
    void Deliver(const Sink &sink);
    void DeliverIfComplete(const Sink &sink);

    std::vector<uint8_t> buffer_;
    bool assembling_ = false;
    bool haveCounter_ = false;
    uint8_t lastCounter_ = 0;
};

} // namespace tavello::filters

#endif
