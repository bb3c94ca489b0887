// The zapper and the status monitors on the real runtime (tasks, event bus,
// application timers on a test clock), PSI/SI context and table slots, with
// the tuner task, the play task and the caption module replaced: the test
// program is linked with --wrap for TUNER_SendCmd, PLAY_SendMsg and
// ST_StopAllCaption, whose calls are recorded here. The SI version monitor
// is the recording stand-in of the support library.
#ifndef TAVELLO_TESTS_SI_ZAP_RIG_H
#define TAVELLO_TESTS_SI_ZAP_RIG_H

#include "call_recorder.h"
#include "data_folder.h"
#include "streamkit/section_builder.h"
#include "test_clock.h"
#include "trace_capture.h"
#include "ui_test_controller.h"

#include "si/dvb_service.h"
#include "si/tuner_base_param.h"
#include "si/zapper.h"

#include <gtest/gtest.h>

namespace tavello::test {

using namespace tavello::streamkit;

// A module number nobody else registers: the events the user interface does
// not take are recorded on it.
inline constexpr uint32_t kRecorderModule = 9;

CallRecorder &tunerCommands(); // value: the tuner command
CallRecorder &playCommands();  // value: the play command
CallRecorder &captionStops();  // value: 0

// The lock commands sent so far, as tuning records.
std::vector<TunerBaseParam> lockCommands();

class ZapRig : public DataFolderTest {
protected:
    void SetUp() override;

    // Starts the status monitors (and, with zapper, the zapper task).
    void startModules(bool zapper);

    static void addToList(const dvb_service_t &service);

    void zapper(uint32_t command, const Bytes &data = {});
    void switchTo(const ServiceKey &key) { zapper(ZAPPER_CMD_SWITCH_AND_DECODE, keyBytes(key)); }
    static Bytes keyBytes(const ServiceKey &key);
    // Returns once the zapper has handled every command posted before.
    void settle();
    // Returns once the event bus has delivered every event posted before.
    void settleEvents();

    // The SI version monitor's start records so far.
    static std::vector<ZAPPER_MonitorStart_t> monitorStarts();
    static bool tableOpen(uint16_t pid, uint16_t tableId);

    os::ScopedTestClock clock_;
    TraceCapture trace_;
    UiTestController *events_ = nullptr;

private:
    uint32_t markers_ = 0;
};

// A DVB-T2 service record for the original list.
dvb_service_t t2Service(uint16_t tsId, uint16_t serviceId, uint32_t frequency, uint8_t plpId,
                        uint8_t profile = 0);

// Stick answers as the tuner task passes them on.
Bytes lockAnswer(uint32_t code);
Bytes lockStatus(uint8_t lockState);

} // namespace tavello::test

#endif
