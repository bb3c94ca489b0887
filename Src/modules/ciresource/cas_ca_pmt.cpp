// Every length of the section is checked against the section's own end
// before it is followed: the section comes from the broadcast.
#include "cas_ca_pmt.h"

#include "mpegts/descriptors.h"
#include "mpegts/pmt.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"

#include <cstring>
#include <optional>

namespace {

// stream_type, elementary PID, ES_info_length.
constexpr int kStreamHeaderBytes = 5;
// stream_type and the two bytes of the elementary PID, as they stand.
constexpr int kCaPmtStreamBytes = 3;
// The kept descriptors and the command id must fit a 12-bit loop length.
constexpr int kDescriptorWorkBytes = 0x0FFF;

int length12(const uint8_t *bytes) {
    return ((bytes[0] & 0x0F) << 8) | bytes[1];
}

// Appends to the output while it has room; remembers when it had none.
class Output {
public:
    Output(uint8_t *out, int capacity) : out_(out), capacity_(capacity) {}

    void put(const uint8_t *bytes, int count) {
        if (overflow_ || count > capacity_ - size_) {
            overflow_ = true;
            return;
        }
        std::memcpy(out_ + size_, bytes, static_cast<size_t>(count));
        size_ += count;
    }
    void put(uint8_t byte) { put(&byte, 1); }
    int size() const { return size_; }
    bool overflow() const { return overflow_; }

private:
    uint8_t *out_;
    int capacity_;
    int size_ = 0;
    bool overflow_ = false;
};

// One descriptor loop of the CA PMT: the kept descriptors behind their
// length and the command id, or an empty loop.
void putDescriptorLoop(Output &output, uint8_t cmdId, tavello::mpegts::ByteSpan loop,
                       uint8_t *work) {
    int kept = kDescriptorWorkBytes;
    const int loopLength = static_cast<int>(loop.size);
    if (loopLength == 0 || cas_GetCaDescritorFromInfo(work, &kept, loop.data, loopLength) != 0 ||
        kept == 0) {
        output.put(0);
        output.put(0);
        return;
    }
    const int loopBytes = kept + 1;
    output.put(static_cast<uint8_t>((loopBytes >> 8) & 0x0F));
    output.put(static_cast<uint8_t>(loopBytes & 0xFF));
    output.put(cmdId);
    output.put(work, kept);
}

bool isKeptDescriptor(uint8_t tag) {
    return tag == tavello::mpegts::kCaDescriptor || tag == tavello::mpegts::kScramblingDescriptor;
}

int lengthError() {
    sm_trace_l4(TRACE_MOD_CAS, "cas_format_ca_pmt() - return ERROR\r\n");
    return -2;
}

// The programme loop, then each stream with its loop.
void putProgramAndStreams(Output &output, uint8_t cmdId, const tavello::mpegts::Pmt &pmt,
                          uint8_t *work) {
    putDescriptorLoop(output, cmdId, pmt.programDescriptors, work);
    for (const tavello::mpegts::PmtStream &stream : pmt.streams) {
        output.put(stream.entry.data, kCaPmtStreamBytes);
        putDescriptorLoop(output, cmdId, stream.descriptors, work);
    }
}

} // namespace

extern "C" int cas_GetCaDescritorFromInfo(uint8_t *out, int *size, const uint8_t *loop,
                                          int loopLength) {
    if (out == nullptr || size == nullptr || loop == nullptr) {
        return -1;
    }
    const int capacity = *size;
    int copied = 0;
    int position = 0;
    while (loopLength - position > 2) {
        const int descriptorBytes = 2 + loop[position + 1];
        if (isKeptDescriptor(loop[position]) && position + descriptorBytes <= loopLength &&
            copied + descriptorBytes <= capacity) {
            std::memcpy(out + copied, loop + position, static_cast<size_t>(descriptorBytes));
            copied += descriptorBytes;
        }
        position += descriptorBytes;
    }
    *size = copied;
    if (copied >= capacity) {
        sm_trace_l4(TRACE_MOD_CAS,
                    "cas_GetCaDescritorFromInfo()- failed, no enough buffer to save. \r\n");
        return -1;
    }
    return 0;
}

extern "C" int cas_format_ca_pmt(uint8_t listManagement, uint8_t cmdId, const uint8_t *section,
                                 int length, uint8_t *out, int *outLength) {
    if (section == nullptr || out == nullptr || outLength == nullptr) {
        sm_trace_l4(TRACE_MOD_CAS, "cas_format_ca_pmt() - invalid parameters\r\n");
        return -1;
    }
    // The section must hold its whole section_length and the PMT's fixed
    // part and CRC.
    const std::optional<tavello::mpegts::Pmt> pmt =
        length < 0 ? std::nullopt
                   : tavello::mpegts::DecodePmt(section, static_cast<size_t>(length));
    if (!pmt) {
        return lengthError();
    }
    auto *work = static_cast<uint8_t *>(SM_Malloc(kDescriptorWorkBytes));
    if (work == nullptr) {
        return -3;
    }
    // A loop that runs past the section fails the whole CA PMT.
    if (!pmt->whole()) {
        SM_Free(work);
        return lengthError();
    }
    Output output(out, *outLength);
    output.put(listManagement);
    output.put(section + 3, 3); // program_number, version and current_next
    putProgramAndStreams(output, cmdId, *pmt, work);
    SM_Free(work);
    if (output.overflow()) {
        sm_trace_l4(TRACE_MOD_CAS, "cas_format_ca_pmt() - output too small\r\n");
        return -3;
    }
    *outLength = output.size();
    return 0;
}

extern "C" int cas_capmt_body_remove_descriptor(const uint8_t *body, int size, uint8_t *out,
                                                int *outLength) {
    // list management, program number, version, program_info_length.
    constexpr int kProgramHeaderBytes = 6;
    if (body == nullptr || out == nullptr || outLength == nullptr || size < kProgramHeaderBytes) {
        return -1;
    }
    std::memcpy(out, body, 4);
    out[4] = 0;
    out[5] = 0;
    int written = kProgramHeaderBytes;
    int position = kProgramHeaderBytes + length12(body + 4);
    while (position + kStreamHeaderBytes <= size) {
        std::memcpy(out + written, body + position, kCaPmtStreamBytes);
        out[written + 3] = 0;
        out[written + 4] = 0;
        written += kStreamHeaderBytes;
        position += kStreamHeaderBytes + length12(body + position + 3);
    }
    *outLength = written;
    return 0;
}
