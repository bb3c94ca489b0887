// Creating the graph and finding, connecting and disconnecting pins
// (graph_and_pins.h), and the reading of demultiplexer pin names.
#include "fake_filters.h"
#include "graph/demux_pin_table.h"
#include "graph_and_pins.h"
#include "graph_inspection.h"
#include "pin_walk.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace tavello::test;

// A filter with some input pins and some audio output pins.
class PinFarm : public CBaseFilter {
public:
    // Inputs are made before outputs, so the pin order is fixed: PinFarm(2, 3) has in0 and in1 at
    // positions 0 and 1, and out0 to out2 at 2 to 4. The test of CountPinsByDirection depends on
    // this order.
    PinFarm(int inputs, int outputs) : CBaseFilter(L"farm", &m_lock, GUID_NULL) {
        for (int i = 0; i < inputs; ++i) {
            std::wstring name = L"in" + std::to_wstring(i);
            m_pins.emplace_back(new FakeInputPin(this, &m_lock, name.c_str(), GUID_NULL));
        }
        for (int i = 0; i < outputs; ++i) {
            std::wstring name = L"out" + std::to_wstring(i);
            m_pins.emplace_back(
                new FakeOutputPin(this, &m_lock, name.c_str(), MEDIATYPE_Audio, MEDIASUBTYPE_PCM));
        }
    }
    int GetPinCount() override { return static_cast<int>(m_pins.size()); }
    // There is no range check, so n must lie between 0 and GetPinCount() - 1. The pointer is only
    // lent; m_pins keeps the ownership.
    CBasePin *GetPin(int n) override { return m_pins[static_cast<size_t>(n)].get(); }

    // CreateComObject passes the two counts on to the constructor. The ComPtr releases the filter
    // when the test ends, so a test that needs a raw pointer with its own reference calls Detach
    // on the result.
    static ComPtr<IBaseFilter> Make(int inputs, int outputs) {
        ComPtr<IBaseFilter> filter;
        CreateComObject<PinFarm>(IID_IBaseFilter,
                                 reinterpret_cast<void **>(filter.ReleaseAndGetAddressOf()), inputs,
                                 outputs);
        return filter;
    }

private:
    CCritSec m_lock;
    // Declared after m_lock so that the pins, which were given the lock's address, are destroyed
    // before it.
    std::vector<std::unique_ptr<CBasePin>> m_pins;
};

class GraphAndPinsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterFakeFilters();
        ASSERT_EQ(S_OK, CreateGraphAndCaptureBuilder(&graph, &builder));
    }
    void TearDown() override {
        // This also runs after the test in which creation failed, so the call has to cope with
        // both pointers being null already.
        ReleaseGraphAndCaptureBuilder(&graph, &builder);
        EXPECT_EQ(nullptr, graph);
        // Takes back the mark set on the capture builder class, which would otherwise make SetUp
        // fail for a later test in the same process.
        DS_ClearClassNotRegistered();
    }
    IGraphBuilder *graph = nullptr;
    ICaptureGraphBuilder2 *builder = nullptr;
};

TEST_F(GraphAndPinsTest, FindPinByMajorTypeOfAMissingTypeGivesSFalseAndNoPin) {
    ComPtr<IBaseFilter> decoder;
    CoCreateInstance(CLSID_DDPAudioDecoder, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                     reinterpret_cast<void **>(decoder.ReleaseAndGetAddressOf()));
    // Starts as a non-null dummy, so the null check below shows that the function itself clears
    // the pointer when it finds nothing.
    IPin *pin = reinterpret_cast<IPin *>(1);
    EXPECT_EQ(S_FALSE,
              FindPinByMajorType(decoder.Get(), MEDIATYPE_Video, PINDIR_OUTPUT, nullptr, &pin));
    EXPECT_EQ(nullptr, pin);
    GUID subtype = GUID_NULL;
    ComPtr<IPin> audio;
    auto farm = PinFarm::Make(1, 1);
    // Only out0 is of audio type; in0 was made with GUID_NULL. The subtype argument is optional:
    // null in the call above, filled in here.
    EXPECT_EQ(S_OK, FindPinByMajorType(farm.Get(), MEDIATYPE_Audio, PINDIR_OUTPUT, &subtype,
                                       audio.ReleaseAndGetAddressOf()));
    EXPECT_EQ(MEDIASUBTYPE_PCM, subtype);
    EXPECT_EQ(E_INVALIDARG, FindPinByMajorType(nullptr, MEDIATYPE_Audio, PINDIR_OUTPUT, nullptr,
                                               audio.ReleaseAndGetAddressOf()));
}

TEST_F(GraphAndPinsTest, FindPinByDirectionSkipsConnectedPinsWhenAsked) {
    auto farm = PinFarm::Make(2, 1);
    auto source = PinFarm::Make(0, 1);
    // ConnectDirect needs both filters in the same graph, so they are added before their pins are
    // joined.
    graph->AddFilter(farm.Get(), L"farm");
    graph->AddFilter(source.Get(), L"source");
    ComPtr<IPin> out, firstIn;
    source->FindPin(L"out0", out.ReleaseAndGetAddressOf());
    farm->FindPin(L"in0", firstIn.ReleaseAndGetAddressOf());
    ASSERT_EQ(S_OK, graph->ConnectDirect(out.Get(), firstIn.Get(), nullptr));

    ComPtr<IPin> pin;
    // With FALSE the connected in0 still counts as a match; with TRUE it is passed over and in1 is
    // the first match.
    EXPECT_EQ(S_OK,
              FindPinByDirection(farm.Get(), PINDIR_INPUT, FALSE, pin.ReleaseAndGetAddressOf()));
    EXPECT_EQ("in0", tavello::dshow::PinName(pin.Get()));
    EXPECT_EQ(S_OK,
              FindPinByDirection(farm.Get(), PINDIR_INPUT, TRUE, pin.ReleaseAndGetAddressOf()));
    EXPECT_EQ("in1", tavello::dshow::PinName(pin.Get()));
}

TEST_F(GraphAndPinsTest, CountPinsByDirectionMovesTheWantedPinsToTheFront) {
    auto farm = PinFarm::Make(2, 3);
    IPin *pins[128];
    // Goes in as the room in the array and comes out as the number of matches. It is 3 after the
    // first call, so it is set to 128 again before the second.
    ULONG count = 128;
    PIN_DIRECTION output = PINDIR_OUTPUT;
    ASSERT_EQ(S_OK, CountPinsByDirection(farm.Get(), &output, nullptr, pins, &count));
    ASSERT_EQ(3u, count);
    for (ULONG i = 0; i < count; ++i) {
        EXPECT_EQ("out" + std::to_string(i), tavello::dshow::PinName(pins[i]));
        // Each pin handed back carries a reference that the caller must release.
        pins[i]->Release();
    }
    // The farm has five pins and three match, so the slot behind the last match must be null and
    // not hold a leftover input pin.
    EXPECT_EQ(nullptr, pins[3]);
    count = 128;
    // A null direction leaves the direction out of the choice. No pin is of video type, and that
    // is a success with count 0, not an error.
    ASSERT_EQ(S_OK, CountPinsByDirection(farm.Get(), nullptr, &MEDIATYPE_Video, pins, &count));
    EXPECT_EQ(0u, count);
}

TEST_F(GraphAndPinsTest, ConnectPinToAFilterWithoutAFreeInputRemovesAndReleasesIt) {
    auto source = PinFarm::Make(0, 1);
    graph->AddFilter(source.Get(), L"source");
    ComPtr<IPin> out;
    source->FindPin(L"out0", out.ReleaseAndGetAddressOf());
    // Detach leaves this test holding the reference. ConnectPinToFilter gives it up and nulls the
    // pointer when it fails, so there is no Release here.
    IBaseFilter *target = PinFarm::Make(0, 1).Detach();
    graph->AddFilter(target, L"target");
    // The target has an output pin only, so no input can be found. The graph then holds just the
    // source filter.
    EXPECT_EQ(E_NOINTERFACE, ConnectPinToFilter(graph, out.Get(), &target, TRUE));
    EXPECT_EQ(nullptr, target);
    EXPECT_EQ(1u, tavello::dshow::InspectGraph(graph).filters.size());

    IBaseFilter *kept = PinFarm::Make(1, 0).Detach();
    // A null graph is refused without giving up the filter: kept is still added and connected
    // below.
    EXPECT_EQ(E_UNEXPECTED, ConnectPinToFilter(nullptr, out.Get(), &kept, TRUE));
    graph->AddFilter(kept, L"kept");
    // The failed attempt left out0 unconnected, so it can be used again. On success the caller
    // keeps its reference and must release it.
    EXPECT_EQ(S_OK, ConnectPinToFilter(graph, out.Get(), &kept, TRUE));
    kept->Release();
}

TEST_F(GraphAndPinsTest, GraphCreationFailsWholeWhenTheBuilderCannotBeMade) {
    // SetUp has already made a pair; it is released first so that creation starts from two null
    // pointers.
    ReleaseGraphAndCaptureBuilder(&graph, &builder);
    // Only the capture builder is marked, so the null graph afterwards shows that no half-made
    // pair is handed out.
    DS_SetClassNotRegistered(CLSID_CaptureGraphBuilder2, true);
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CreateGraphAndCaptureBuilder(&graph, &builder));
    EXPECT_EQ(nullptr, graph);
    EXPECT_EQ(nullptr, builder);
    EXPECT_EQ(E_INVALIDARG, DisconnectFilter(nullptr, nullptr));
}

TEST(DemuxPinNameTest, ReadsKindPidAndProgram) {
    struct Case {
        const char *name;
        const char *kind;
        uint32_t pid;
        uint32_t program;
    } cases[] = {
        {"HEVC PID 500 in Program 3410)", "HEVC", 500, 3410},
        {"AAC1 PID 0x in Program 1 2)", "AAC1", 0, 12}, // spaces inside the number skipped
        {"Audio PID 1234567890 in Program 5)", "Audio", 123456789, 5}, // at most 9 digits
        {"Data", "Data", 0, 0},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 PID 7 in Program 8)",
         "ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", 7, 8},
    };
    // A name without the PID part, such as "Data", gives 0 for both numbers. The last case has a
    // kind of 36 characters, cut to its first 31, yet its PID 7 and program 8 are still read.
    for (const Case &c : cases) {
        DemuxPinInfo info{};
        ParseDemuxPinName(c.name, &info);
        EXPECT_STREQ(c.kind, info.kind) << c.name;
        EXPECT_EQ(c.pid, info.pid) << c.name;
        EXPECT_EQ(c.program, info.programNumber) << c.name;
    }
}

} // namespace
