// The fake-filter playback graph of the graph tests.
#include "graph_fixture.h"
#include "osal.h"
#include "runtime/sm_task.h"
#include "stick/link/decoder_bridge.h"
#include "stick/link/ts_chunk_ring.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

namespace tavello::test {
namespace {

// Feeds one packet every few milliseconds, so the source filter streams
// without spinning.
int SlowChunkHook(uint32_t *length, uint8_t *buffer) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // With every byte after the sync byte at 0xFF, the 13-bit PID is 0x1FFF, the null packet of
    // MPEG transport streams. The source thus delivers data that belongs to no service.
    std::memset(buffer, 0xFF, 188);
    buffer[0] = 0x47;
    *length = 188;
    return 0;
}

// Never destroyed: tasks may still print while the process exits.
struct DebugLines {
    std::mutex mutex;
    std::vector<std::string> lines;
};

DebugLines &Lines() {
    static auto *lines = new DebugLines;
    return *lines;
}

// Installed as the debug print hook by SetUp. The text is copied, so the caller's buffer may be
// reused afterwards.
void KeepLine(const char *text) {
    std::lock_guard<std::mutex> lock(Lines().mutex);
    Lines().lines.emplace_back(text);
}

// Outside the fixture: a task may still notify while the process exits.
std::atomic<int> g_notifications{0};

// Other notification codes are ignored, so the count stands for failed video connections alone.
void CountNotification(void *, uint32_t code, uint32_t, uint32_t) {
    if (code == kPlayNotifyVideoConnectFailed) {
        g_notifications.fetch_add(1);
    }
}

} // namespace

// Counts lines and not occurrences: a line that holds the text twice adds 1.
size_t DebugLinesWith(const std::string &text) {
    std::lock_guard<std::mutex> lock(Lines().mutex);
    size_t count = 0;
    for (const std::string &line : Lines().lines) {
        count += line.find(text) != std::string::npos ? 1 : 0;
    }
    return count;
}

// The streams keep their order, and count ends as their number: {{500, 0x24}, {501, 0x06}} gives 2
// entries. There is no bounds check, so the streams must fit into entries.
EsList MakeList(uint16_t program, std::initializer_list<Stream> streams) {
    EsList list{};
    for (const Stream &stream : streams) {
        list.entries[list.count++] = {1, stream.pid, stream.type};
    }
    list.programNumber = program;
    return list;
}

// PinName("HEVC", 500, 3410) gives "HEVC PID 500 in Program 3410)". The single closing bracket
// belongs to the format that ParseDemuxPinName is tested with.
std::string PinName(const std::string &kind, uint32_t pid, uint32_t program) {
    return kind + " PID " + std::to_string(pid) + " in Program " + std::to_string(program) + ")";
}

// The slot points into this object's own buffer_, so a Request must outlive the call that uses its
// slot and must not be copied: the copy's slot would point into the original.
Request::Request(uint32_t cmd, const EsList &list) : slot_{cmd, buffer_, sizeof(EsList)} {
    std::memcpy(buffer_, &list, sizeof(list));
}

Request::Request() : slot_{0, buffer_, 0} {}

void GraphFixture::SetUp() {
    ASSERT_EQ(0, SM_Init());
    OSAL_SetDebugPrintHook(&KeepLine);
    ResetFakes();
    // A virtual call, through which a derived fixture puts other filters in place of the fakes.
    RegisterFilters();
    TsDataSourceSetHook(&SlowChunkHook);
    g_notifications.store(0);
    SetPlayNotifyCallback(&CountNotification, nullptr);
    // These settings are global and outlast a test, so they are put back to 0 here.
    SetHardwareAcceleration(0);
    SetGraphAspectRatioMode(0);
}

void GraphFixture::RegisterFilters() {
    RegisterFakeFilters();
}

void GraphFixture::TearDown() {
    // Removed before the graph is released, so lines printed during the release are not kept.
    OSAL_SetDebugPrintHook(nullptr);
    // Null when the test never called Build.
    if (graph != nullptr) {
        graph->ReleaseGraph();
    }
    DS_ClearClassNotRegistered();
    DS_ClearGraphFaults();
}

void GraphFixture::OfferPins(std::vector<std::string> names) {
    // The names must be set before the start that is to find them.
    std::lock_guard<std::mutex> lock(FakeMutex());
    FakeDemux().pinNames = std::move(names);
}

HRESULT GraphFixture::Build(uint8_t hardwareAcceleration) {
    SetHardwareAcceleration(hardwareAcceleration);
    // The flag is set first because CreateGraph picks the renderer by it. Later calls in the same
    // test reuse the object and only build a new graph.
    if (graph == nullptr) {
        graph = new DirectShow; // one per test process, as in the program
        DirectShow::SetInstance(graph);
    }
    return graph->CreateGraph();
}

HRESULT GraphFixture::Start(const EsList &list) {
    Request request(DECODER_START_PLAY, list);
    // Armed before each start and update, so that each of them can report a failed video
    // connection. Stop does not arm it.
    graph->ArmFailureNotification();
    return graph->DecoderPlayStart(request.slot(), playControl.slot());
}

HRESULT GraphFixture::Stop() {
    Request request(DECODER_STOP_PLAY, EsList{});
    return graph->DecoderPlayStop(request.slot(), playControl.slot());
}

HRESULT GraphFixture::Update(const EsList &list) {
    Request request(DECODER_UPDATE_PLAY, list);
    graph->ArmFailureNotification();
    return graph->DecoderPlayUpdate(request.slot(), playControl.slot());
}

dshow::GraphView GraphFixture::View() const {
    // Without a Build there is no object, and InspectGraph is given a null graph.
    return dshow::InspectGraph(graph != nullptr ? graph->GraphBuilder() : nullptr);
}

int GraphFixture::Notifications() const {
    return g_notifications.load();
}

int GraphFixture::DemuxConnections() const {
    std::lock_guard<std::mutex> lock(FakeMutex());
    return FakeLog().demuxInputConnections;
}

// Stream type 0x24 is HEVC; 0x06 is private data, under which DVB carries AC-3.
const EsList kHevcAc3Service = MakeList(3410, {{500, 0x24}, {501, 0x06}});

void HevcAc3GraphFixture::SetUp() {
    GraphFixture::SetUp();
    // Offered after the base class has reset the fakes. The PIDs and the program must agree with
    // kHevcAc3Service.
    OfferPins({PinName("HEVC", 500, 3410), PinName("AC3", 501, 3410)});
}

} // namespace tavello::test
