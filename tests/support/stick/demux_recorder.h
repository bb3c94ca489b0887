// Records what demultiplexer filters deliver, per filter handle, for the
// tests of the TS path.
#ifndef TAVELLO_TESTS_SUPPORT_STICK_DEMUX_RECORDER_H
#define TAVELLO_TESTS_SUPPORT_STICK_DEMUX_RECORDER_H

#include "stick/link/demux.h"
#include "streamkit/section_builder.h"
#include "streamkit/ts_packetiser.h"

#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <vector>

namespace tavello::test {

using namespace tavello::streamkit;

class DemuxRecorder {
public:
    // The callback that records into the one recorder of the process.
    static int Record(int32_t handle, const uint8_t *data, uint32_t length);
    static DemuxRecorder &Instance();

    std::vector<Bytes> Of(int32_t handle);
    size_t Count(int32_t handle);
    void Clear();

private:
    std::mutex mutex_;
    std::map<int32_t, std::vector<Bytes>> received_;
};

// Opens filters that deliver to the recorder (or to callback); the handle,
// or -1.
int32_t OpenSection(uint16_t pid, const std::vector<uint16_t> &words, bool crc,
                    Demux_FilterCallback callback = DemuxRecorder::Record);
int32_t OpenPes(uint16_t pid, Demux_FilterCallback callback = DemuxRecorder::Record);
int32_t OpenTs(uint16_t pid, Demux_FilterCallback callback = DemuxRecorder::Record);

// Hands each packet to the demultiplexer in a heap block of exactly 188
// bytes, so that a read past the packet is caught by the sanitizer.
void Feed(const TsPacket &packet);
void Feed(const TsPackets &packets);

// Tests that start from an empty PID table and an empty recorder.
class DemuxFixture : public ::testing::Test {
protected:
    void SetUp() override;
    std::vector<Bytes> Received(int32_t handle) { return DemuxRecorder::Instance().Of(handle); }
    size_t Count(int32_t handle) { return DemuxRecorder::Instance().Count(handle); }
    TsPacketiser ts_;
};

} // namespace tavello::test

#endif
