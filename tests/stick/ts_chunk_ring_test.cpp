// The TS chunk ring and the data source hook the source filter reads
// through.
#include "stick/link/ts_chunk_ring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kChunkBuffer = TS_CHUNK_MAX_BYTES;

// The chunk is just the four bytes of the number, so a get can tell which put it came from.
void PutNumbered(uint32_t number) {
    TS_ChunkRingPut(reinterpret_cast<const uint8_t *>(&number), sizeof number);
}

struct Got {
    int result;
    uint32_t length;
    uint32_t number;
};

Got Get() {
    std::vector<uint8_t> buffer(kChunkBuffer);
    // The length starts at 1234, so a read that fails without setting it to 0 shows up in the
    // tests. The number stays 0 unless exactly four bytes came back.
    Got got{0, 1234, 0};
    got.result = TsDataSourceRead(&got.length, buffer.data());
    if (got.length == sizeof(uint32_t)) {
        std::memcpy(&got.number, buffer.data(), sizeof got.number);
    }
    return got;
}

class ChunkRingTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(0, TsDataSourceSetHook(TS_ChunkRingGet)); }

    // A get that has not returned within a short time is taken as blocked.
    static bool Blocks(std::future<Got> &get) {
        return get.wait_for(50ms) == std::future_status::timeout;
    }
};

TEST(TsDataSourceTest, ReadsNothingUntilAHookIsInstalled) {
    uint32_t length = 99;
    uint8_t buffer[4];
    // Needs a process in which no earlier test has installed a hook: the fixture's hook is not
    // taken out again, and passing null to the setter is refused.
    EXPECT_EQ(-1, TsDataSourceRead(&length, buffer));
    EXPECT_EQ(0u, length);
    EXPECT_EQ(-1, TsDataSourceSetHook(nullptr));
}

// A chunk longer than a get's buffer is stored cut to the buffer's size.
TEST_F(ChunkRingTest, AnOverlongChunkIsCutToTheLargestChunk) {
    std::vector<uint8_t> chunk(TS_CHUNK_MAX_BYTES + 188, 0x47);
    TS_ChunkRingPut(chunk.data(), static_cast<uint32_t>(chunk.size()));
    std::vector<uint8_t> buffer(kChunkBuffer);
    uint32_t length = 0;
    ASSERT_EQ(0, TsDataSourceRead(&length, buffer.data()));
    EXPECT_EQ(uint32_t{TS_CHUNK_MAX_BYTES}, length);
}

TEST_F(ChunkRingTest, FullRingDropsItsOldestChunk) {
    for (uint32_t i = 0; i < TS_CHUNK_RING_ENTRIES; ++i) {
        PutNumbered(i);
    }
    // Reading starts at 1 because the last put pushed out chunk 0: the ring holds one chunk fewer
    // than TS_CHUNK_RING_ENTRIES.
    for (uint32_t i = 1; i < TS_CHUNK_RING_ENTRIES; ++i) {
        Got got = Get();
        ASSERT_EQ(0, got.result);
        ASSERT_EQ(i, got.number);
    }
    // A get that blocks shows that nothing else was left. The put that follows also lets the
    // thread end, which the future waits for when it is destroyed.
    auto next = std::async(std::launch::async, Get);
    EXPECT_TRUE(Blocks(next));
    PutNumbered(5000);
    EXPECT_EQ(5000u, next.get().number);
}

TEST_F(ChunkRingTest, GetsAfterAFlushReturnEmptyUntilTheCountIsUsedUp) {
    for (uint32_t i = 0; i < 10; ++i) {
        PutNumbered(i);
    }
    // Ten chunks are waiting at the flush, so the next ten gets fail with length 0 instead of
    // blocking. The eleventh waits for new data as usual.
    TS_ChunkRingFlush();
    auto flushed = std::async(std::launch::async, [] {
        std::vector<Got> gets;
        for (int i = 0; i < 10; ++i) {
            gets.push_back(Get());
        }
        return gets;
    });
    ASSERT_EQ(std::future_status::ready, flushed.wait_for(5s));
    for (const Got &got : flushed.get()) {
        EXPECT_EQ(-1, got.result);
        EXPECT_EQ(0u, got.length);
    }
    auto eleventh = std::async(std::launch::async, Get);
    EXPECT_TRUE(Blocks(eleventh));
    PutNumbered(77);
    Got got = eleventh.get();
    EXPECT_EQ(0, got.result);
    EXPECT_EQ(77u, got.number);
}

} // namespace
