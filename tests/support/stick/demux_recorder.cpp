/*
 * Collects what demultiplexer filters deliver, keyed by filter handle, in one process-wide
 * recorder. The Open functions register a static callback, which finds the recorder through
 * Instance and copies the bytes under its mutex. Feed pushes packets through the demultiplexer,
 * and the fixture resets both sides before a test.
 */
#include "demux_recorder.h"

#include <memory>

namespace tavello::test {

DemuxRecorder &DemuxRecorder::Instance() {
    static DemuxRecorder recorder;
    return recorder;
}

int DemuxRecorder::Record(int32_t handle, const uint8_t *data, uint32_t length) {
    DemuxRecorder &self = Instance();
    std::lock_guard<std::mutex> lock(self.mutex_);
    self.received_[handle].emplace_back(data, data + length);
    return 0;
}

std::vector<Bytes> DemuxRecorder::Of(int32_t handle) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Returns a copy, so the caller reads it without the lock; a handle with no deliveries gets an
    // empty list.
    return received_[handle];
}

size_t DemuxRecorder::Count(int32_t handle) {
    return Of(handle).size();
}

void DemuxRecorder::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    received_.clear();
}

int32_t OpenSection(uint16_t pid, const std::vector<uint16_t> &words, bool crc,
                    Demux_FilterCallback callback) {
    Demux_SectionFilterRequest request{pid, static_cast<uint8_t>(words.size()),
                                       static_cast<uint8_t>(crc ? 1 : 0), words.data(), callback};
    int32_t handle = DEMUX_INVALID_HANDLE;
    // A failed open yields DEMUX_INVALID_HANDLE whatever the call left in handle.
    return Filter_OpenSectionFilter(&request, &handle) == 0 ? handle : DEMUX_INVALID_HANDLE;
}

int32_t OpenPes(uint16_t pid, Demux_FilterCallback callback) {
    Demux_PesFilterRequest request{pid, 0, callback};
    int32_t handle = DEMUX_INVALID_HANDLE;
    return Filter_OpenPesFilter(&request, &handle) == 0 ? handle : DEMUX_INVALID_HANDLE;
}

int32_t OpenTs(uint16_t pid, Demux_FilterCallback callback) {
    Demux_TsFilterRequest request{pid, 0, callback};
    int32_t handle = DEMUX_INVALID_HANDLE;
    return Filter_OpenTsFilter(&request, &handle) == 0 ? handle : DEMUX_INVALID_HANDLE;
}

void Feed(const TsPacket &packet) {
    // The block is freed on return, so nothing delivered from it may be kept by pointer; Record
    // copies.
    auto copy = std::make_unique<uint8_t[]>(kTsPacketSize);
    std::copy(packet.begin(), packet.end(), copy.get());
    Demux_ProcessPacket(kTsPacketSize, copy.get());
}

void Feed(const TsPackets &packets) {
    for (const TsPacket &packet : packets) {
        Feed(packet);
    }
}

void DemuxFixture::SetUp() {
    Demux_Init();
    DemuxRecorder::Instance().Clear();
}

} // namespace tavello::test
