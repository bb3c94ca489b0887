// The manual search screen's lock as the user sees it, on the receiver with
// the virtual stick playing the demo band: (a) a channel picked in the
// screen's channel box until its strength bar has painted the stick's
// strength, through the screen's FrequencyChanged and a stand-in for the
// main window's slot, which clears the bars and sends the lock command;
// (b) the same lock command sent with SEARCH_SendCmd until the
// controller's next signal-status signal with the stick's strength. The two
// kinds interleave on channels 23 and 36, every measurement a retune, each
// kind as often on either channel, and each started once no status has come
// for a while, so that neither takes a late status of the lock before it.
// Their medians are compared.
#include "band_writer.h"
#include "bench_rounds.h"
#include "global_application.h"
#include "rx_data_folder.h"

#include "kv_controller.h"
#include "scan/manual_search_view.h"

#include "receiver/receiver_startup.h"
#include "runtime/event.h"
#include "si/search.h"
#include "si/tuner_base_param.h"
#include "stick/app/tuner_status.h"
#include "virtual_usb_backend.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QProgressBar>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace tavello::bench;

constexpr int kStickStrength = 80; // the demo band's stick configuration
constexpr int kWaitMs = 60000;
// A lock is followed by its statuses within this time.
constexpr int kQuietMs = 500;
constexpr int kChannels[] = {23, 36};
// The band's first channel, 21, is item 0 of the channel box.
constexpr int kFirstChannel = 21;

KvController *g_controller = nullptr;

void RegisterController(void *) {
    g_controller->RegisterCallbacks();
}

// Runs the GUI thread's events until the condition holds; false when it
// does not within the wait.
bool RunUntil(const std::function<bool()> &condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > kWaitMs) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

TunerBaseParam LockRecord(const QString &kilohertz, const QString &bandwidth) {
    TunerBaseParam tuning{};
    tuning.m_dwFrequency = kilohertz.toUInt();
    tuning.m_dwSecond = 0;
    tuning.m_dwModulation = 0xFFFF0000u;
    tuning.m_bBandwidth = static_cast<uint8_t>(bandwidth.toUInt());
    tuning.m_bTunerType = TUNER_TYPE_DVBT2;
    return tuning;
}

uint32_t KilohertzOf(int channel) {
    return static_cast<uint32_t>(474000 + (channel - kFirstChannel) * 8000);
}

// Counts the paints of a bar that show a value: the screen paints its bars
// with the window's next paint, so a bar holding the value has not yet
// shown it.
class BarPaints : public QObject {
public:
    BarPaints(QProgressBar *bar, int value) : bar_(bar), value_(value) {
        bar_->installEventFilter(this);
    }
    int count() const { return count_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        // The paint runs right after the filter, within the same event.
        if (watched == bar_ && event->type() == QEvent::Paint && bar_->value() == value_) {
            ++count_;
        }
        return false;
    }

private:
    QProgressBar *bar_;
    int value_;
    int count_ = 0;
};

class Bench {
public:
    explicit Bench(KvController &controller) {
        view_.resize(1280, 720);
        view_.show();
        // The main window's slot: the bars go to 0 with state 1, then the
        // lock command.
        QObject::connect(&view_, &ManualSearchView::FrequencyChanged, &view_,
                         [this](const QString &frequency, const QString &bandwidth) {
                             view_.SetSearchState(1);
                             const TunerBaseParam tuning = LockRecord(frequency, bandwidth);
                             SEARCH_SendCmd(SEARCH_CMD_MANUAL_LOCK, &tuning, sizeof tuning);
                         });
        QObject::connect(&controller, &KvController::SignalQualityStrengthChangedSig, &view_,
                         [this](tuner_status_t *status) {
                             ++statuses_;
                             if (status->m_bStrength == kStickStrength) {
                                 ++strongStatuses_;
                             }
                             view_.SetStrengthValue(status->m_bStrength);
                             view_.SetQualityValue(status->m_bQuality);
                         });
    }
    ~Bench() { view_.close(); }

    // Runs the events until no status has come for a while, so that a
    // status the last lock brought late is not taken for the next one's.
    void Quiet() {
        QElapsedTimer sinceStatus;
        sinceStatus.start();
        int seen = statuses_;
        while (sinceStatus.elapsed() < kQuietMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (statuses_ != seen) {
                seen = statuses_;
                sinceStatus.restart();
            }
        }
    }

    // (a): the pick until the bar has painted the stick's strength.
    double Pick(int channel) {
        Quiet();
        const int paintsBefore = strongPaints_.count();
        QElapsedTimer timer;
        timer.start();
        view_.ChannelComboBox->setCurrentIndex(channel - kFirstChannel);
        if (!RunUntil([&] {
                return view_.StrengtPprogressBar->value() == kStickStrength &&
                       strongPaints_.count() > paintsBefore;
            })) {
            FailBench("no signal status after picking channel " + std::to_string(channel));
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }

    // (b): the command until the next signal-status signal with the
    // stick's strength (a status of the tuner still locking comes first).
    double Command(int channel) {
        const TunerBaseParam tuning =
            LockRecord(QString::number(KilohertzOf(channel)), QStringLiteral("8"));
        Quiet();
        const int before = strongStatuses_;
        QElapsedTimer timer;
        timer.start();
        SEARCH_SendCmd(SEARCH_CMD_MANUAL_LOCK, &tuning, sizeof tuning);
        if (!RunUntil([&] { return strongStatuses_ > before; })) {
            FailBench("no signal status after the lock of " + std::to_string(channel));
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }

    // The picked channel stays in the box: a later pick of it would emit
    // nothing, so the box follows the commands too (without a signal).
    void ShowChannel(int channel) { view_.SetComboBoxIndex(channel - kFirstChannel); }

private:
    ManualSearchView view_;
    BarPaints strongPaints_{view_.StrengtPprogressBar, kStickStrength};
    int statuses_ = 0;
    int strongStatuses_ = 0;
};

std::string MakeFolder() {
    char pattern[] = "/tmp/tavello-manual-lock-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        FailBench("cannot create a folder in /tmp");
    }
    return pattern;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    GlobalApplication application(argc, argv);
    const std::string folder = MakeFolder();
    std::string error;
    if (!tavello::demomux::WriteDemoBand({folder, TAVELLO_DEMO_CACHE, std::time(nullptr)},
                                         &error)) {
        FailBench("demo band not made: " + error);
    }
    if (!tavello::rx::installDataFolder(folder + "/data")) {
        FailBench("cannot create the data folder in " + folder);
    }
    setenv("TAVELLO_VIRTUAL_STICK", (folder + "/stick.json").c_str(), 1);
    if (std::string stickProblem; !tavello::vstick::registerVirtualUsbBackend(&stickProblem)) {
        FailBench(stickProblem);
    }

    KvController controller;
    g_controller = &controller;
    bool ready = false;
    QObject::connect(&controller, &KvController::StickPullOutSig, &controller,
                     [&](uint status) { ready = ready || status == EVENT_STICK_READY; });
    Receiver_Start(RegisterController, nullptr, 0);
    if (!RunUntil([&] { return ready; })) {
        FailBench("the virtual stick did not get ready");
    }

    Bench bench(controller);
    // The first lock of the run tunes from nothing: not measured.
    bench.Pick(kChannels[1]);
    const int rounds = SmokeRun() ? 1 : 20;
    std::vector<double> picks, commands;
    // Channels alternate with every measurement; the kinds go a, b, b, a,
    // so that each kind locks either channel equally often.
    for (int round = 0; round < rounds; ++round) {
        for (int step = 0; step < 2; ++step) {
            const int channel = kChannels[step];
            const bool pick = (round % 2 == 0) == (step == 0);
            if (pick) {
                picks.push_back(bench.Pick(channel));
            } else {
                commands.push_back(bench.Command(channel));
                bench.ShowChannel(channel);
            }
        }
    }
    RoundsTable table("manual lock on the demo band, channels 23 and 36", "ms",
                      "(b) SEARCH_SendCmd to the status signal",
                      "(a) channel pick to the strength bar");
    table.Add("lock to signal shown", commands, picks, "median ratio <= 1.10");
    table.Print();
    const double pickMedian = SpreadOf(picks).median;
    const double commandMedian = SpreadOf(commands).median;
    std::printf("medians: (a) %.1f ms, (b) %.1f ms, ratio (a)/(b) %.3f (goal <= 1.10)\n",
                pickMedian, commandMedian, pickMedian / commandMedian);
    std::fflush(stdout);
    // The receiver's tasks run until the process ends.
    std::_Exit(0);
}
