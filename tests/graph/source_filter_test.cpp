// The TS source filter: one ring chunk per sample, empty samples after a
// flush and while no stream arrives, its media type and buffer size.
#include "fake_filters.h"
#include "graph_inspection.h"
#include "ostrin_usb_ts.h"
#include "runtime/sm_task.h"
#include "stick/link/ts_chunk_ring.h"
#include "ts_timed_reader.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

namespace {

using namespace tavello::test;

// An allocator that grants less than it was asked for.
class StingyAllocator : public CMemAllocator {
public:
    HRESULT SetProperties(ALLOCATOR_PROPERTIES *request, ALLOCATOR_PROPERTIES *actual) override {
        ALLOCATOR_PROPERTIES granted = *request;
        granted.cbBuffer = 512 * 1024;
        return CMemAllocator::SetProperties(&granted, actual);
    }
};

class SourceFilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(0, SM_Init());
        ResetFakes();
        RegisterFakeFilters();
        TS_ChunkRingFlush();
        TsDataSourceSetHook(&TS_ChunkRingGet);
        ASSERT_EQ(S_OK, CoCreateInstance(
                            CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                            reinterpret_cast<void **>(graph.ReleaseAndGetAddressOf())));
        ASSERT_EQ(S_OK, COstrinUsbTs::Create(source.ReleaseAndGetAddressOf()));
        CoCreateInstance(CLSID_MCPushDemux, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                         reinterpret_cast<void **>(demux.ReleaseAndGetAddressOf()));
        graph->AddFilter(source.Get(), nullptr);
        graph->AddFilter(demux.Get(), nullptr);
        ComPtr<IPin> out, in;
        source->FindPin(L"A Ostrin USB TS!", out.ReleaseAndGetAddressOf());
        demux->FindPin(L"MPEG-2 TS Input", in.ReleaseAndGetAddressOf());
        ASSERT_EQ(S_OK, graph->ConnectDirect(out.Get(), in.Get(), nullptr));
        control = graph.As<IMediaControl>(IID_IMediaControl);
    }
    void TearDown() override { control->Stop(); }

    FakeRecord Log() {
        std::lock_guard<std::mutex> lock(FakeMutex());
        return FakeLog();
    }

    ComPtr<IGraphBuilder> graph;
    ComPtr<IBaseFilter> source;
    ComPtr<IBaseFilter> demux;
    ComPtr<IMediaControl> control;
};

TEST_F(SourceFilterTest, AFullChunkBecomesOneSample) {
    std::vector<uint8_t> chunk(48128, 0x47);
    TS_ChunkRingPut(chunk.data(), static_cast<uint32_t>(chunk.size()));
    ASSERT_EQ(S_OK, control->Run());
    ASSERT_TRUE(WaitUntil("a sample delivered to the demultiplexer",
                          [&] { return !Log().demuxSampleSizes.empty(); }));
    EXPECT_EQ(std::vector<LONG>{48128}, Log().demuxSampleSizes);
}

TEST_F(SourceFilterTest, FlushedChunksComeOutAsEmptySamples) {
    uint8_t packet[188] = {0x47};
    for (int i = 0; i < 3; ++i) {
        TS_ChunkRingPut(packet, sizeof(packet));
    }
    TS_ChunkRingFlush();
    ASSERT_EQ(S_OK, control->Run());
    ASSERT_TRUE(WaitUntil("three empty samples from the empty ring",
                          [&] { return Log().demuxEmptySamples >= 3; }));
    TS_ChunkRingPut(packet, sizeof(packet));
    ASSERT_TRUE(WaitUntil("the sample of the packet put in",
                          [&] { return Log().demuxSampleSizes.size() == 1; }));
    EXPECT_EQ(188u, Log().demuxBytes);
}

TEST_F(SourceFilterTest, StopReturnsPromptlyWhileTheRingStaysEmpty) {
    ASSERT_EQ(S_OK, control->Run());
    ASSERT_TRUE(WaitUntil("an empty sample from the empty ring",
                          [&] { return Log().demuxEmptySamples >= 1; }));
    auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(S_OK, control->Stop());
    // The streaming thread leaves FillBuffer within the read time-out.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
}

// The reader thread's reads of the ring, counted as they begin and end.
std::atomic<int> g_readsBegun{0};
std::atomic<int> g_readsEnded{0};
int CountedRingGet(uint32_t *length, uint8_t *buffer) {
    ++g_readsBegun;
    const int result = TS_ChunkRingGet(length, buffer);
    ++g_readsEnded;
    return result;
}

// A stopping source does not wait for the stick: the read that waits comes
// back empty at once. The chunk the read under way brings is of before the
// stop and is dropped, and so is a chunk taken before a flush of the ring:
// the next run starts with the stream after them. One test, as the reader
// thread lives for the whole process.
TEST(TsTimedReadTest, StoppingEndsTheWaitAndChunksOfBeforeAStopOrFlushAreDropped) {
    ASSERT_EQ(0, SM_Init());
    TS_ChunkRingFlush();
    TsDataSourceSetHook(&CountedRingGet);
    constexpr uint32_t kMinute = 60000;
    std::vector<uint8_t> buffer(0xBC00);
    auto waiting =
        std::async(std::launch::async, [&] { return TsTimedRead(buffer.data(), 0xBC00, kMinute); });
    ASSERT_TRUE(WaitUntil("the timed read begun", [&] { return g_readsBegun.load() >= 1; }));
    TsTimedReadSetStopping(true);
    ASSERT_EQ(std::future_status::ready, waiting.wait_for(std::chrono::seconds(10)));
    EXPECT_EQ(0u, waiting.get());
    EXPECT_EQ(0u, TsTimedRead(buffer.data(), 0xBC00, kMinute));

    uint8_t packet[188] = {0x47, 0x01, 0x02};
    TS_ChunkRingPut(packet, sizeof(packet)); // taken by the read under way
    ASSERT_TRUE(WaitUntil("the read under way ended with the packet",
                          [&] { return g_readsEnded.load() >= 1; }));
    packet[2] = 0x03;
    TS_ChunkRingPut(packet, sizeof(packet));
    TsTimedReadSetStopping(false);
    EXPECT_EQ(188u, TsTimedRead(buffer.data(), 0xBC00, kMinute));
    EXPECT_EQ(0x03, buffer[2]);

    // A read that gives up leaves the reader waiting; the chunk it takes is
    // kept, until the ring is flushed.
    EXPECT_EQ(0u, TsTimedRead(buffer.data(), 0xBC00, 1));
    const int ended = g_readsEnded.load();
    packet[2] = 0x04;
    TS_ChunkRingPut(packet, sizeof(packet));
    ASSERT_TRUE(WaitUntil("the next read ended with the packet",
                          [&] { return g_readsEnded.load() >= ended + 1; }));
    TS_ChunkRingFlush();
    packet[2] = 0x05;
    TS_ChunkRingPut(packet, sizeof(packet));
    EXPECT_EQ(188u, TsTimedRead(buffer.data(), 0xBC00, kMinute));
    EXPECT_EQ(0x05, buffer[2]);
}

TEST(SourceStreamTest, OffersTheTransportStreamTypeAndOneBigBuffer) {
    ComPtr<IBaseFilter> filter;
    ASSERT_EQ(S_OK, COstrinUsbTs::Create(filter.ReleaseAndGetAddressOf()));
    auto *source = static_cast<COstrinUsbTs *>(static_cast<CBaseFilter *>(filter.Get()));
    ASSERT_EQ(1, source->GetPinCount());
    auto *stream = dynamic_cast<COstrinUsbTsStream *>(source->GetPin(0));
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(L"A Ostrin USB TS!", stream->Name());

    CMediaType mt;
    ASSERT_EQ(S_OK, stream->GetMediaType(&mt));
    EXPECT_EQ(MEDIATYPE_Stream, mt.majortype);
    EXPECT_EQ(MEDIASUBTYPE_MPEG2_TRANSPORT, mt.subtype);
    EXPECT_EQ(0u, mt.cbFormat);
    EXPECT_FALSE(mt.bTemporalCompression);
    EXPECT_EQ(E_POINTER, stream->GetMediaType(nullptr));
    EXPECT_EQ(E_POINTER, stream->FillBuffer(nullptr));

    ALLOCATOR_PROPERTIES request{};
    ComPtr<IMemAllocator> honest;
    CMemAllocator::Create(honest.ReleaseAndGetAddressOf());
    EXPECT_EQ(S_OK, stream->DecideBufferSize(honest.Get(), &request));
    EXPECT_EQ(1, request.cBuffers);
    EXPECT_EQ(0x100000, request.cbBuffer);
    ComPtr<IMemAllocator> stingy;
    CreateComObject<StingyAllocator>(IID_IMemAllocator,
                                     reinterpret_cast<void **>(stingy.ReleaseAndGetAddressOf()));
    EXPECT_EQ(E_FAIL, stream->DecideBufferSize(stingy.Get(), &request));
    EXPECT_EQ(E_POINTER, stream->DecideBufferSize(nullptr, &request));
}

} // namespace
