#include "pes_assembler.h"

#include "mpegts/pes.h"
#include "mpegts/ts_packet.h"

namespace tavello::filters {
namespace {

enum class CounterStep { Next, Repeat, Gap };

CounterStep StepOf(bool haveCounter, uint8_t last, uint8_t counter) {
    if (!haveCounter || counter == ((last + 1) & 0x0F)) {
        return CounterStep::Next;
    }
    return counter == last ? CounterStep::Repeat : CounterStep::Gap;
}

} // namespace

void PesAssembler::AddPacket(const uint8_t *packet, const Sink &sink) {
    if (!mpegts::HasPayload(packet)) {
        return;
    }
    uint32_t offset = mpegts::PayloadOffset(packet);
    uint8_t counter = mpegts::ContinuityCounter(packet);
    CounterStep step = StepOf(haveCounter_, lastCounter_, counter);
    haveCounter_ = true;
    lastCounter_ = counter;
    if (step == CounterStep::Repeat || offset >= mpegts::kPacketSize) {
        return; // a repeated packet, or one whose adaptation field fills it
    }
    if (step == CounterStep::Gap) {
        Discard(); // a packet is missing: what was assembled has a hole
    }
    if (mpegts::UnitStart(packet)) {
        Deliver(sink);
        assembling_ = true;
    }
    if (!assembling_) {
        return; // waiting for the first unit start
    }
    buffer_.insert(buffer_.end(), packet + offset, packet + mpegts::kPacketSize);
    if (buffer_.size() > kMaxPesSize) {
        Discard();
        return;
    }
    DeliverIfComplete(sink);
}

void PesAssembler::Reset() {
    Discard();
    haveCounter_ = false;
}

void PesAssembler::Discard() {
    buffer_.clear();
    assembling_ = false;
}

void PesAssembler::Deliver(const Sink &sink) {
    if (assembling_ && buffer_.size() >= mpegts::pes::kFixedHeader) {
        // An open length ends with the data; a declared one must be complete,
        // and whatever follows it in the last packet is stuffing.
        size_t declared = mpegts::pes::DeclaredSize(buffer_.data());
        if (declared == 0) {
            sink(buffer_.data(), buffer_.size());
        } else if (declared <= buffer_.size()) {
            sink(buffer_.data(), declared);
        }
    }
    Discard();
}

void PesAssembler::DeliverIfComplete(const Sink &sink) {
    if (buffer_.size() < mpegts::pes::kFixedHeader) {
        return;
    }
    size_t declared = mpegts::pes::DeclaredSize(buffer_.data());
    if (declared != 0 && buffer_.size() >= declared) {
        Deliver(sink);
    }
}

} // namespace tavello::filters
