// A playback graph on fake vendor filters: the fakes registered, a TS data
// hook that feeds small chunks, stream lists and request slots for the
// decoder operations, and a view of the graph.
#ifndef TAVELLO_TESTS_GRAPH_GRAPH_FIXTURE_H
#define TAVELLO_TESTS_GRAPH_GRAPH_FIXTURE_H

#include "fake_filters.h"
#include "graph/direct_show.h"
#include "graph_inspection.h"
#include "recording_sink.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace tavello::test {

struct Stream {
    uint32_t pid;
    uint32_t type;
};

EsList MakeList(uint16_t program, std::initializer_list<Stream> streams);

// Debug-output lines containing text, written since the fixture started.
size_t DebugLinesWith(const std::string &text);

// "KIND PID <pid> in Program <program>)".
std::string PinName(const std::string &kind, uint32_t pid, uint32_t program);

// A request slot holding a list, as the decoder task hands it over.
class Request {
public:
    Request(uint32_t cmd, const EsList &list);
    Request();
    PlayRequestSlot *slot() { return &slot_; }

private:
    uint8_t buffer_[PLAY_REQUEST_MAX_DATA] = {};
    PlayRequestSlot slot_;
};

class GraphFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The filters the graph creates by class id: the fakes by default.
    virtual void RegisterFilters();

    // The demux's pins once it has parsed the stream.
    void OfferPins(std::vector<std::string> names);
    // Creates the object and builds its graph.
    HRESULT Build(uint8_t hardwareAcceleration = 0);
    HRESULT Start(const EsList &list);
    HRESULT Stop();
    HRESULT Update(const EsList &list);
    dshow::GraphView View() const;
    int DemuxConnections() const;
    // Notifications with code 14 since the fixture started.
    int Notifications() const;

    DirectShow *graph = nullptr;
    Request playControl;
};

// The usual service: HEVC on PID 500 and AC-3 on PID 501 of program 3410.
extern const EsList kHevcAc3Service;

// The fake graph whose demux offers the pins of the usual service.
class HevcAc3GraphFixture : public GraphFixture {
protected:
    void SetUp() override;
};

} // namespace tavello::test

#endif
