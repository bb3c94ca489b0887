// The whole receiver against the virtual stick with the real channel scan
// and SI version monitor, and what the user interface does around them:
// scan commands, the progress records, saving "channellist.txt".
#ifndef TAVELLO_TESTS_SI_SCAN_SCENARIO_H
#define TAVELLO_TESTS_SI_SCAN_SCENARIO_H

#include "progress_recorder.h"
#include "receiver_rig.h"
#include "ui_test_controller.h"

#include "si/dvb_service.h"
#include "si/search.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace tavello::test {

// The service's name as the list holds it.
std::string ServiceName(const dvb_service_t &service);
// The service with the id among the services; null when there is none.
const dvb_service_t *FindService(const std::vector<dvb_service_t> &services, uint16_t serviceId);

class ScanScenario : public ::testing::Test {
protected:
    // The receiver's tasks outlive the test. Its stream is stopped and its
    // last sections are handled before the process ends, so that no task is
    // still parsing tables while the process-wide objects are destroyed.
    void TearDown() override;

    // Starts the receiver with the scan and the SI version monitor.
    void start(vstick::VirtualStickConfig config);
    static void post(uint32_t command, const std::vector<uint8_t> &data = {});

    // Moves the test clock on in steps until the condition holds; false when
    // maxMs passed first. Each step waits until the receiver has handled
    // what the step before brought (see quiet_threads.h), so a busy machine
    // slows the scenario down instead of letting table time-outs overtake
    // the stream.
    bool advanceUntil(const std::function<bool()> &condition, uint64_t maxMs = 30000);

    std::vector<SearchProgressInfo_t> progress() const { return progress_->records(); }
    // Runs the test clock until a progress record with the percent came.
    bool waitForPercent(int percent, uint64_t maxMs);
    // The manual scan of a DVB-T2 frequency, as the manual scan view runs
    // it: lock, then start once the tuner answered; until 100 %.
    void manualScan(uint32_t frequencyKhz);
    // Saves the list into the list folder (command 13) and reads the file
    // back, checking its size.
    std::vector<dvb_service_t> saveList();
    // The services of the list folder's "channellist.txt" as it stands.
    static std::vector<dvb_service_t> listedServices(const std::string &file);
    static std::string listFolder();
    // What the user interface does on EVENT_CHANNEL_NEED_UPDATE: it confirms
    // the update (MONITOR_PSISI_CMD_UPDATE_CONFIRM with 1) at once; then
    // EVENT_CHANNEL_UPDATE must bring the answer (1: updated and saved).
    void confirmChannelUpdate(uint8_t answer = 1);

    os::ScopedTestClock clock_;
    // The rig's tasks call it until the process ends.
    ReceiverRig *rig_ = nullptr;
    UiTestController *ui_ = nullptr;
    ProgressRecorder *progress_ = nullptr;
};

} // namespace tavello::test

#endif
