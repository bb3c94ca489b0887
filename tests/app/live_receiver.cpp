/*
 * Puts the receiver together with a scripted stick, drives it by commands and watches it through
 * the signals its controller sends. The constructor builds the rig, the resources, the controller
 * and the clock pump; the recorder comes only with the registration step inside Start, so Start
 * has to run before the stick is plugged in or a scan is begun. The waits handle Qt events while
 * they look at the recorded signals. Their limits are real milliseconds, except in
 * WaitOnTestClock, which counts the time the pump has moved.
 */
#include "live_receiver.h"

#include "data_folder.h"
#include "quiet_threads.h"

#include "class_factory.h"
#include "receiver/receiver_startup.h"
#include "runtime/event.h"
#include "si/search.h"
#include "stick/app/tuner.h"
#include "vendor_filters.h"

#include <QTest>

namespace tavello::test {

namespace {

constexpr auto kQuietLimit = std::chrono::milliseconds(3000);

// The link's threads use the stick until the process ends.
StickRig *g_rig = nullptr;

} // namespace

// The PLP id fills the upper 16 bits of the modulation word: id 1 gives 0x00010000, and a negative
// id gives 0xFFFF0000. The cast before the shift keeps the arithmetic unsigned.
TunerBaseParam T2Tuning(uint32_t frequencyKhz, int plpId) {
    const uint32_t modulation = plpId < 0 ? 0xFFFF0000u : static_cast<uint32_t>(plpId) << 16;
    return TunerBaseParam{frequencyKhz, 0, modulation, 8, TUNER_TYPE_DVBT2, 0};
}

LiveReceiver::LiveReceiver(os::TestClock &clock, const vstick::VirtualStickConfig &stick,
                           const vstick::ModuleScriptConfig &module)
    : m_rig(g_rig = new StickRig(clock, vstick::moduleSessionSteps(module), stick)),
      m_resources(
          vstick::installScriptedResources(m_rig->module(), module, stick, &m_rig->device())),
      m_controller(std::make_unique<KvController>()), m_pump(std::make_unique<ClockPump>(clock)) {
    InstallDataFolder();
    DS_RegisterVendorFilters();
}

// The other threads get their time to finish while the controller and the pump still exist; the
// pump goes last.
LiveReceiver::~LiveReceiver() {
    m_rig->device().unlock();
    os::WaitForOtherThreads(kQuietLimit);
    EndController();
    m_pump.reset();
}

void LiveReceiver::RegisterUserInterface(void *context) {
    auto *live = static_cast<LiveReceiver *>(context);
    live->m_controller->RegisterCallbacks();
    live->m_recorder = std::make_unique<ControllerRecorder>(*live->m_controller);
}

void LiveReceiver::Start() {
    Receiver_Start(RegisterUserInterface, this, 0);
}

bool LiveReceiver::PlugAndWaitForStick() {
    // Signals recorded before this plug do not count: with two already there, the search begins at
    // index 2.
    const size_t before = m_recorder->Seen("StickPullOutSig").size();
    m_rig->device().plug();
    const bool ready = QTest::qWaitFor(
        [&] {
            const std::vector<SeenSignal> seen = m_recorder->Seen("StickPullOutSig");
            for (size_t i = before; i < seen.size(); ++i) {
                if (seen[i].values == std::vector<qlonglong>{EVENT_STICK_READY}) {
                    return true;
                }
            }
            return false;
        },
        120000);
    if (!ready) {
        std::string events;
        for (int event : m_rig->stickEvents()) {
            events += " " + std::to_string(event);
        }
        qWarning("stick not ready after %llu ms of the test clock; stick events:%s",
                 static_cast<unsigned long long>(m_pump->MovedMs()), events.c_str());
    }
    return ready;
}

bool LiveReceiver::WaitOnTestClock(const std::function<bool()> &condition, uint64_t testMs) {
    const uint64_t start = m_pump->MovedMs();
    while (!condition()) {
        if (m_pump->MovedMs() - start >= testMs) {
            // The condition gets a last look, as it may have come true while the clock passed the
            // limit.
            return condition();
        }
        QTest::qWait(10);
    }
    return true;
}

bool LiveReceiver::ScanWholeBand(int timeoutMs) {
    if (SEARCH_SendCmd(SEARCH_CMD_AUTO_LOCK, nullptr, 0) != 1) {
        return false;
    }
    return QTest::qWaitFor(
        [&] {
            const std::vector<SeenSignal> seen = m_recorder->Seen("SearchProgressChangedSig");
            // The emptiness check has to stand first, because back() needs an element; only the
            // newest report is looked at.
            return !seen.empty() &&
                   reinterpret_cast<const SearchProgressInfo_t *>(seen.back().record.constData())
                           ->m_bPercent == 100;
        },
        timeoutMs);
}

void LiveReceiver::Lock(uint32_t frequencyKhz, int plpId) {
    const TunerBaseParam tuning = T2Tuning(frequencyKhz, plpId);
    TUNER_SendCmd(TUNER_CMD_LOCK, &tuning, sizeof(tuning));
}

void LiveReceiver::EndController() {
    // The recorder was built on a reference to the controller, so it goes first. A second call, as
    // from the destructor, finds both pointers empty and does nothing.
    m_recorder.reset();
    m_controller.reset();
}

} // namespace tavello::test
