// The whole receiver against the virtual stick with the real channel scan
// and SI version monitor, and what the user interface does around them:
// scan commands, the progress records, saving "channellist.txt".
#ifndef TAVELLO_TESTS_SI_SCAN_SCENARIO_H
#define TAVELLO_TESTS_SI_SCAN_SCENARIO_H

#include "receiver_rig.h"
#include "ui_test_controller.h"

#include "dvb_service.h"
#include "search.h"
#include "test_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavello::test {

// The service's name as the list holds it.
std::string ServiceName(const dvb_service_t &service);

class ScanScenario : public ::testing::Test {
protected:
    // Starts the receiver with the scan and the SI version monitor.
    void start(vstick::VirtualStickConfig config);
    static void post(uint32_t command, const std::vector<uint8_t> &data = {});

    std::vector<SearchProgressInfo_t> progress() const;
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

    os::ScopedTestClock clock_;
    // The rig's tasks call it until the process ends.
    ReceiverRig *rig_ = nullptr;
    UiTestController *ui_ = nullptr;
};

} // namespace tavello::test

#endif
