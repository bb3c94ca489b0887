// The PSI/SI module on a fresh demultiplexer, with the scan, zapper, monitor
// and guide replaced by recording stand-ins. Sections reach the parsers
// either directly (on the test's thread, with the handle of the table's
// filter) or through the demultiplexer and the task "psisi".
#ifndef TAVELLO_TESTS_SUPPORT_SI_PSISI_FIXTURE_H
#define TAVELLO_TESTS_SUPPORT_SI_PSISI_FIXTURE_H

#include "psisi.h"
#include "psisi_table_slots.h"
#include "runtime/sm.h"
#include "si/channel_list.h"
#include "si_neighbour_standins.h"
#include "stick/link/demux.h"
#include "streamkit/si_table_builder.h"
#include "streamkit/ts_packetiser.h"
#include "trace_capture.h"

#include <gtest/gtest.h>

#include <string>

namespace tavello::test {

using namespace tavello::streamkit;

inline constexpr uint32_t kTestFrequency = 650000;
inline constexpr uint16_t kTestOrgNetId = 8395;
inline constexpr uint16_t kTestTsId = 61958;

class PsisiTest : public ::testing::Test {
protected:
    void SetUp() override {
        SM_Init();
        Demux_Init();
        clearPosts();
    }

    // The status, and a DVB-T2 (or DVB-T) tuning on kTestFrequency.
    static void setContext(uint8_t status, uint8_t tunerType = TUNER_TYPE_DVBT2,
                           uint16_t orgNetId = kTestOrgNetId, uint16_t tsId = kTestTsId,
                           uint16_t serviceId = 0) {
        TunerBaseParam tuning{};
        tuning.m_dwFrequency = kTestFrequency;
        tuning.m_bBandwidth = 8;
        tuning.m_bTunerType = tunerType;
        PSISI_SetCurTunerPara(&tuning);
        PSISI_SetCurOrgNetId(orgNetId);
        PSISI_SetCurTsId(tsId);
        PSISI_SetCurServiceId(serviceId);
        PSISI_SetPsisiTaskStatus(status);
    }

    static PSISI_TableInfo tableOf(uint16_t pid, uint16_t tableId) {
        PSISI_TableInfo table{};
        EXPECT_TRUE(tavello::psisi::snapshotTable(pid, tableId, &table))
            << "table " << pid << "/" << tableId << " is not open";
        return table;
    }
    static int32_t handleOf(uint16_t pid, uint16_t tableId) {
        return tableOf(pid, tableId).handles[0];
    }

    // The sections as TS packets through the demultiplexer.
    void feed(uint16_t pid, const std::vector<Bytes> &sections) {
        for (const TsPacket &packet : packetiser_.Sections(pid, sections)) {
            Demux_ProcessPacket(kTsPacketSize, packet.data());
        }
    }

    // Starts the task "psisi"; drain() then waits until it has parsed
    // every section queued before the call.
    void startTask() { ASSERT_GE(PSISI_Init(), 0); }
    void drain() {
        const uint32_t marker = 100 + markers_++;
        static const uint8_t kByte = 0;
        ASSERT_EQ(PSISI_SendCmd(marker, 0, &kByte, 1), 1);
        ASSERT_TRUE(traces_.waitFor("recv msg type is " + std::to_string(marker) + "."));
    }

    TraceCapture traces_;
    TsPacketiser packetiser_;

private:
    uint32_t markers_ = 0;
};

} // namespace tavello::test

#endif
