// The controller in the whole receiver against the virtual stick playing
// the demo band, started as the program starts it: what the stick, its
// module, the scan, the guide and the conditional-access messages report
// reaches the recorder as the controller's signals, each queued slot on the
// GUI thread with a record of its own, also while the GUI thread is busy.
#include "live_receiver.h"

#include "ca_message_builder.h"
#include "class_factory.h"
#include "data_folder.h"
#include "demo_band_run.h"
#include "upgrade_test_data.h"
#include "virtual_stick_fixture.h"
#include "wait_with_events.h"

#include "channel_file.h"
#include "ciresource/mmi.h"
#include "module_pdu_coding.h"
#include "play/play.h"
#include "runtime/event.h"
#include "si/channel_list.h"
#include "si/epg_time.h"
#include "si/search.h"
#include "si/si_monitor.h"
#include "si/zapper.h"
#include "stick/app/ccamsg.h"
#include "stick/app/upgrade.h"
#include "vstick_config.h"

#include <QtTest>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

namespace {

using namespace tavello::test;
using tavello::vstick::PrivateMessage;
namespace stick_tag = tavello::vstick::stick_tag;
namespace demomux = tavello::demomux;

// Upper bounds only, below the test function's own time limit.
constexpr int kWaitMs = 120000;
constexpr std::chrono::milliseconds kWait(kWaitMs);
// The plug and the scan take a few seconds of the test clock, the guide a
// few more; the pump moves it about twice as fast as real time.
constexpr int kStartMinute = 59;
// How long after midnight the receiver may take to notice it, in its own time.
constexpr uint64_t kTotLeewayMs = 60000;
// The stick's type ("0041", hardware 2, variant 3, manufacturer 165, flag,
// sub-variant) and an image for it with a newer loader sequence.
constexpr char kStickType[] = "00410002000300a5010007";
const std::string kNewerImage = "165#2#3#0#106";
constexpr uint16_t kBlockLength = 4096;
// A third into the capture its second service goes (PAT, NIT and SDT
// versions change); at one packet per millisecond that is after 6.4 s.
const std::string kVersionCapture = "/streams/tsduck-test/input/test-103.ts";
constexpr uint32_t kVersionsKhz = 474000;
constexpr uint16_t kKeptServiceId = 1;
// The guide keeps the days from today on.
constexpr int64_t kGuideDays = 8;

// The module's menu: four items, the second a one-character separator;
// the first leads to a blind enquiry of four characters.
tavello::vstick::ModuleScriptConfig ModuleConfig() {
    using tavello::vstick::MmiEntry;
    tavello::vstick::ModuleScriptConfig config;
    config.caSystemIds = {0x0604};
    MmiEntry main;
    main.title = "Main menu";
    main.subTitle = "Virtual module";
    main.bottom = "Press OK";
    main.items = {"PIN", "-", "Information", "Language"};
    main.next = {"pin"};
    MmiEntry pin;
    pin.kind = MmiEntry::Kind::Enquiry;
    pin.text = "Enter the PIN";
    pin.blind = true;
    pin.answerLength = 4;
    pin.nextOnAnswer = tavello::vstick::kCloseEntry;
    config.menus = {{tavello::vstick::kMainEntry, main}, {"pin", pin}};
    return config;
}

// Today (of the computer) at the local time: the demo band's guide is made
// for the week from today, and the test clock starts shortly before the
// local midnight, so that the guide test sees the date change.
int64_t TodayAt(int hour, int minute) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

// The local midnight that starts the date.
int64_t MidnightOf(int year, int month, int day) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&local));
}

QString Listed(const std::vector<qlonglong> &values) {
    QStringList listed;
    for (qlonglong value : values) {
        listed << QString::number(value);
    }
    return listed.join(", ");
}

QByteArray Text(const std::string &text) {
    return QByteArray(text.c_str(), int(text.size()) + 1);
}

template <typename Record> Record RecordOf(const SeenSignal &seen) {
    Record record{};
    std::memcpy(&record, seen.record.constData(),
                std::min(sizeof(record), size_t(seen.record.size())));
    return record;
}

bool AllZero(const QByteArray &bytes, int from = 0) {
    return std::all_of(bytes.begin() + from, bytes.end(), [](char b) { return b == 0; });
}

// The local date of the receiver's clock.
struct LocalDate {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
};

LocalDate ReceiverDate() {
    LocalDate date;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
    EPG_SecondsToDate(EPG_GetCurrentTime(), &date.year, &date.month, &date.day, &hour, &minute,
                      &second);
    return date;
}

class ControllerLiveTest : public QObject {
    Q_OBJECT

private:
    std::string m_band;
    std::unique_ptr<tavello::os::ScopedTestClock> m_clock;
    std::unique_ptr<LiveReceiver> m_live;
    tavello::vstick::VirtualStickConfig m_stick;
    std::string m_upgradeImage;

    const tavello::vstick::MultiplexConfig &FirstMultiplexConfig() const {
        return m_stick.multiplexes.front();
    }

    ControllerRecorder &Recorder() { return m_live->Recorder(); }

    std::vector<qlonglong> StickStates() {
        std::vector<qlonglong> states;
        for (const SeenSignal &seen : Recorder().Seen("StickPullOutSig")) {
            states.push_back(seen.values.at(0));
        }
        return states;
    }

    QString GuideChanges() {
        QStringList changes;
        for (const SeenSignal &seen : Recorder().Seen("EpgEventInfoChangeSig")) {
            const auto info = RecordOf<EPG_EventChangeInfo_t>(seen);
            changes << QString("kind %1 service %2/%3/%4 dates %5")
                           .arg(seen.values.at(0))
                           .arg(info.m_wOnId)
                           .arg(info.m_wTsId)
                           .arg(info.m_wServiceId)
                           .arg(info.m_dwDateCount);
        }
        return changes.join("; ");
    }

    size_t LockCommands() {
        size_t count = 0;
        for (const auto &message : m_live->App().hostMessages()) {
            count += message.tag == stick_tag::kLock ? 1 : 0;
        }
        return count;
    }

    const demomux::DemoMultiplex &FirstMultiplex() const {
        return demomux::TheDemoBand().multiplexes.front();
    }

    // Switches to the first service of the band, as the channel list does.
    ServiceKey PlayFirstService() const {
        const demomux::DemoMultiplex &mux = FirstMultiplex();
        const demomux::DemoPlp &plp = mux.plps.front();
        const ServiceKey key{demomux::TheDemoBand().originalNetworkId,
                             plp.tsId,
                             plp.services.front().serviceId,
                             TUNER_TYPE_DVBT2,
                             0,
                             mux.frequencyKhz};
        ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &key, sizeof(key));
        return key;
    }

private slots:
    void initTestCase() {
        if (!DemoBandEncoderAvailable()) {
            QSKIP("needs the ffmpeg program with libx265 (Debian package ffmpeg)");
        }
        std::string error;
        m_band = MakeDemoBand(&error);
        QVERIFY2(!m_band.empty(), error.c_str());
        const auto stick = tavello::vstick::loadVirtualStickConfig(m_band + "/stick.json", &error);
        QVERIFY2(stick, error.c_str());
        m_stick = *stick;
        m_stick.type = kStickType;
        // A capture whose service information changes while it plays, on a
        // frequency the demo band leaves free.
        const std::string versions = std::string(TAVELLO_TESTDATA) + kVersionCapture;
        if (std::filesystem::exists(versions)) {
            tavello::vstick::MultiplexConfig mux;
            mux.frequencyKhz = kVersionsKhz;
            mux.bitrate = kOnePacketPerMs;
            mux.plps.push_back({0, 0, versions});
            m_stick.multiplexes.push_back(mux);
        }
        m_clock =
            std::make_unique<tavello::os::ScopedTestClock>(1000000, TodayAt(23, kStartMinute));
        m_live = std::make_unique<LiveReceiver>(**m_clock, m_stick, ModuleConfig());
        m_live->Start();
    }

    // Plug, the module's script up to the private application, unplug; and
    // back for the tests that follow.
    void stickComesAndGoes() {
        // The link may tell that no stick is there when it starts.
        const auto fromPlug = [&] {
            const std::vector<qlonglong> states = StickStates();
            return std::vector<qlonglong>(std::find(states.begin(), states.end(), EVENT_STICK_IN),
                                          states.end());
        };
        QVERIFY(m_live->PlugAndWaitForStick());
        m_live->Rig().device().unplug();
        QVERIFY(WaitWithEvents(
            "in, ready and out from the plug on", [&] { return fromPlug().size() >= 3; }, kWait));
        QVERIFY2(fromPlug() ==
                     (std::vector<qlonglong>{EVENT_STICK_IN, EVENT_STICK_READY, EVENT_STICK_OUT}),
                 qPrintable(Listed(StickStates())));
        QVERIFY(m_live->PlugAndWaitForStick());
    }

    // The GUI thread sleeps for a second while the scan goes on: each slot
    // still gets the record of its own callback, in the order sent. The
    // list the scan made, saved and loaded again, is announced.
    void scanOfTheDemoBand() {
        QCOMPARE(SEARCH_SendCmd(SEARCH_CMD_AUTO_LOCK, nullptr, 0), 1);
        QVERIFY(
            Recorder().WaitFor("SearchProgressChangedSig", 1, std::chrono::milliseconds(kWaitMs)));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const auto percents = [&] {
            std::vector<qlonglong> percents;
            for (const SeenSignal &seen : Recorder().Seen("SearchProgressChangedSig")) {
                percents.push_back(RecordOf<SearchProgressInfo_t>(seen).m_bPercent);
            }
            return percents;
        };
        QVERIFY2(WaitWithEvents(
                     "the scan at 100 percent", [&] { return percents().back() == 100; }, kWait),
                 qPrintable(QString("percents %1 after %2 ms of the test clock")
                                .arg(Listed(percents()))
                                .arg(m_live->Pump().MovedMs())));

        std::vector<qlonglong> steps;
        for (const SeenSignal &seen : Recorder().Seen("SearchProgressChangedSig")) {
            const auto record = RecordOf<SearchProgressInfo_t>(seen);
            QCOMPARE(int(record.m_bSearchState), 1);
            if (steps.empty() || steps.back() != record.m_bPercent) {
                steps.push_back(record.m_bPercent);
            }
        }
        std::vector<qlonglong> band;
        for (int percent = 0; percent <= 96; percent += 2) {
            band.push_back(percent);
        }
        band.push_back(100);
        QVERIFY2(steps == band, qPrintable(Listed(steps)));
        // Each band entry's record counts the services found there.
        size_t found = 0;
        for (const SeenSignal &seen : Recorder().Seen("SearchProgressChangedSig")) {
            const auto record = RecordOf<SearchProgressInfo_t>(seen);
            found += record.m_wTvCount + record.m_wRadioCount;
        }
        QVERIFY(found > 0);

        const std::string folder = DataFilePath("ChannelList/");
        std::filesystem::create_directories(folder);
        const std::string file = folder + CHANNEL_FILE_NAME;
        QCOMPARE(SEARCH_SendCmd(SEARCH_CMD_SAVE_CHANNEL_LIST, folder.c_str(), int(folder.size())),
                 1);
        QVERIFY(WaitWithEvents(
            "the saved channel file", [&] { return std::filesystem::exists(file); }, kWait));
        const size_t lists = Recorder().Count("GetService");
        QCOMPARE(SEARCH_SendCmd(SEARCH_CMD_LOAD_CHANNEL_LIST, folder.c_str(), int(folder.size())),
                 1);
        QVERIFY(Recorder().WaitFor("GetService", lists + 1, std::chrono::milliseconds(kWaitMs)));
        QCOMPARE(Recorder().Seen("GetService").back().values, std::vector<qlonglong>{0});
    }

    // The graph cannot build the video decoder of the played service (its
    // class is not registered): the reset slot is asked for, on the GUI
    // thread, once for the start request.
    void graphResetWithoutAVideoDecoder() {
        DS_SetClassNotRegistered(CLSID_HEVCDecoder, true);
        PlayFirstService();
        const bool reset =
            Recorder().WaitFor("ResetFilterGraphSig", 1, std::chrono::milliseconds(kWaitMs));
        DS_SetClassNotRegistered(CLSID_HEVCDecoder, false);
        QVERIFY(reset);
        QVERIFY(SettleThreadsAndEvents("the reset request", kWait));
        QCOMPARE(Recorder().Count("ResetFilterGraphSig"), size_t{1});
    }

    // The guide of the played multiplex, and one date change when a TOT
    // takes the receiver's clock past local midnight.
    void guideAndDate() {
        const demomux::DemoPlp &plp = FirstMultiplex().plps.front();
        const ServiceKey key = PlayFirstService();
        const auto changed = [&](int kind) {
            for (const SeenSignal &seen : Recorder().Seen("EpgEventInfoChangeSig")) {
                const auto info = RecordOf<EPG_EventChangeInfo_t>(seen);
                if (seen.values.at(0) == kind && info.m_wTsId == plp.tsId &&
                    info.m_wOnId == key.m_dwNetId) {
                    return true;
                }
            }
            return false;
        };
        QVERIFY2(WaitWithEvents(
                     "the present/following and the schedule of the multiplex changed",
                     [&] {
                         return changed(EPG_CHANGE_PRESENT_FOLLOWING) &&
                                changed(EPG_CHANGE_SCHEDULE);
                     },
                     kWait),
                 qPrintable(GuideChanges()));

        // The date the receiver has now; the guide's dates lie in its week.
        const LocalDate before = ReceiverDate();
        const int64_t today = MidnightOf(before.year, before.month, before.day);
        QVERIFY2(today < TodayAt(23, kStartMinute),
                 "the test clock passed midnight before the test: start it earlier");
        const size_t dates = Recorder().Count("EpgDateTimeChangeSig");
        const uint32_t started = EPG_GetCurrentTime();
        const uint64_t movedAtStart = m_live->Pump().MovedMs();
        // The receiver's time, not the machine's, decides when midnight is
        // due: the date must change by then, give or take a TOT.
        const int64_t midnight = MidnightOf(before.year, before.month, before.day + 1);
        const uint64_t untilMidnightMs = uint64_t(std::max<int64_t>(0, midnight - started)) * 1000;
        QVERIFY2(m_live->WaitOnTestClock([&] { return ReceiverDate().day != before.day; },
                                         untilMidnightMs + kTotLeewayMs),
                 qPrintable(QString("receiver time %1 -> %2, test clock %3 -> %4 ms")
                                .arg(started)
                                .arg(EPG_GetCurrentTime())
                                .arg(movedAtStart)
                                .arg(m_live->Pump().MovedMs())));
        QVERIFY(m_live->WaitOnTestClock(
            [&] { return Recorder().Count("EpgDateTimeChangeSig") > dates; }, kTotLeewayMs));
        // Later TOTs of the same day change nothing.
        QVERIFY(!m_live->WaitOnTestClock(
            [&] { return Recorder().Count("EpgDateTimeChangeSig") > dates + 1; }, 30000));
        QCOMPARE(Recorder().Count("EpgDateTimeChangeSig"), dates + 1);

        for (const SeenSignal &seen : Recorder().Seen("EpgEventInfoChangeSig")) {
            const auto info = RecordOf<EPG_EventChangeInfo_t>(seen);
            QVERIFY(info.m_dwDateCount <= EPG_MAX_CHANGED_DATES);
            for (uint32_t i = 0; i < info.m_dwDateCount; ++i) {
                const EPG_ChangedDate_t &date = info.m_astDates[i];
                const int64_t midnight = MidnightOf(int(date.m_dwYear), date.m_bMonth, date.m_bDay);
                QVERIFY2(midnight >= today && midnight <= today + kGuideDays * 86400,
                         qPrintable(QString("%1-%2-%3")
                                        .arg(date.m_dwYear)
                                        .arg(date.m_bMonth)
                                        .arg(date.m_bDay)));
            }
        }
    }

    // The module's menu and enquiry as the views get them; the choice goes
    // to the module only when the user makes it.
    void menuDialogue() {
        const auto &scripts = m_live->Resources().scripts;
        QCOMPARE(cimmi_enter_menu_event(), 0);
        QVERIFY(Recorder().WaitFor("CiMenuUpadtaSig", 1, std::chrono::milliseconds(kWaitMs)));
        const SeenSignal menu = Recorder().Seen("CiMenuUpadtaSig").back();
        QCOMPARE(menu.values, std::vector<qlonglong>{4});
        QCOMPARE(menu.texts,
                 (QByteArrayList{Text("Main menu"), Text("Virtual module"), Text("Press OK"),
                                 Text("PIN"), Text("-"), Text("Information"), Text("Language")}));
        QVERIFY(SettleThreadsAndEvents("the menu shown", kWait));
        QVERIFY(scripts.mmi->received(tavello::vstick::tag::kMenuAnsw).empty());

        QCOMPARE(mmi_enter_choice(1), 0);
        QVERIFY(Recorder().WaitFor("MmiEnqInputSig", 1, std::chrono::milliseconds(kWaitMs)));
        QCOMPARE(scripts.mmi->received(tavello::vstick::tag::kMenuAnsw).size(), size_t{1});
        const SeenSignal enquiry = Recorder().Seen("MmiEnqInputSig").back();
        QCOMPARE(enquiry.values,
                 (std::vector<qlonglong>{1, 4, qlonglong(std::strlen("Enter the PIN"))}));
        QCOMPARE(enquiry.texts, QByteArrayList{Text("Enter the PIN")});

        const size_t closes = Recorder().Count("CloseMmiDisplaySig");
        const uint8_t pin[] = {'1', '2', '3', '4'};
        QCOMPARE(mmi_enter_input(1, pin, 4), 0);
        QVERIFY(Recorder().WaitFor("CloseMmiDisplaySig", closes + 1,
                                   std::chrono::milliseconds(kWaitMs)));
    }

    // A fingerprint and a forced rescan pushed by the module, a mail written
    // into the store, and the module's request to tune to a listed service.
    void conditionalAccessMessages() {
        const size_t mails = Recorder().Count("MailMessageSig");
        QVERIFY(m_live->Resources().sas->push(
            m_live->Rig().module().sessions(),
            {PrivateMessage{stick_tag::kCaMessage, fingerprint("HELLO")},
             PrivateMessage{stick_tag::kCaMessage, rescanRequest()}}));
        QVERIFY(
            Recorder().WaitFor("MailMessageSig", mails + 1, std::chrono::milliseconds(kWaitMs)));
        const SeenSignal mail = Recorder().Seen("MailMessageSig").at(mails);
        QCOMPARE(mail.record.size(), 556);
        const auto pushed = RecordOf<CaMsgInfo_t>(mail);
        QCOMPARE(int(pushed.m_wMsgType), int(CCAMSG_TYPE_FINGERPRINT));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(pushed.m_bMsgData), pushed.m_wDataLen),
                 QByteArray("HELLO"));
        QVERIFY(Recorder().WaitFor("ChannelForceSacnSig", 1, std::chrono::milliseconds(kWaitMs)));

        // Once no unread mail is left the store tells so, on the caller's
        // thread: the slot has run when the call returns.
        uint32_t erased = 0;
        QCOMPARE(CCAMsg_File_Option(MSG_OPT_ERASE_ALL_MSG, &erased), 0);
        const size_t notices = Recorder().Count("MailMessageSig");
        CaMsgInfo_t stored{};
        stored.m_bStatus = CCAMSG_STATUS_NEW;
        stored.m_wDataLen = 5;
        std::memcpy(stored.m_bMsgData, "Hallo", 5);
        QCOMPARE(CCAMsg_File_SaveOneMessage(&stored), 0);
        QCOMPARE(Recorder().Count("MailMessageSig"), notices);
        uint32_t first = 0;
        QCOMPARE(CCAMsg_File_Option(MSG_OPT_SET_MSG_READ, &first), 0);
        QCOMPARE(Recorder().Count("MailMessageSig"), notices + 1);
        const SeenSignal notice = Recorder().Seen("MailMessageSig").back();
        QVERIFY(notice.onGuiThread);
        QVERIFY(AllZero(notice.record));

        const demomux::DemoMultiplex &mux = FirstMultiplex();
        const demomux::DemoPlp &plp = mux.plps.front();
        const demomux::DemoService &service = plp.services.front();
        const uint16_t onid = demomux::TheDemoBand().originalNetworkId;
        QVERIFY(m_live->Resources().scripts.hc->sendTune(
            m_live->Rig().module().sessions(),
            {demomux::TheDemoBand().networkId, onid, plp.tsId, service.serviceId}));
        QVERIFY(Recorder().WaitFor("ForceTuneSig", 1, std::chrono::milliseconds(kWaitMs)));
        const SeenSignal tune = Recorder().Seen("ForceTuneSig").back();
        QCOMPARE(tune.record.size(), int(sizeof(dvb_service_t)));
        const auto key = RecordOf<ServiceKey>(tune);
        QCOMPARE(key.m_dwNetId, onid);
        QCOMPARE(key.m_dwTsId, plp.tsId);
        QCOMPARE(key.m_dwServiceId, service.serviceId);
        QVERIFY(AllZero(tune.record, sizeof(ServiceKey)));
    }

    // What the stick reports on its own while it plays.
    void stickReports() {
        QVERIFY(Recorder().WaitFor("StickCamInfoSig", 1, kWait));
        QVERIFY(Recorder().WaitFor("SignalQualityStrengthChangedSig", 1, kWait));
        const auto status =
            RecordOf<tuner_status_t>(Recorder().Seen("SignalQualityStrengthChangedSig").back());
        QVERIFY(status.m_bLockState != 0);
        QCOMPARE(int(status.m_bStrength), int(FirstMultiplexConfig().strength));
        QCOMPARE(int(status.m_bQuality), int(FirstMultiplexConfig().quality));
    }

    // The played service's streams, and a service the list does not hold.
    void playingAndUnlisted() {
        const demomux::DemoService &service = FirstMultiplex().plps.front().services.front();
        QVERIFY(Recorder().WaitFor("BackMoreEsInfoSig", 1, kWait));
        const SeenSignal streams = Recorder().Seen("BackMoreEsInfoSig").back();
        QCOMPARE(streams.record.size(), int(sizeof(MoreInfo_t)));
        const auto info = RecordOf<MoreInfo_t>(streams);
        QVERIFY(info.count <= PLAY_MAX_ES);
        std::vector<uint16_t> pids;
        for (uint16_t i = 0; i < info.count; ++i) {
            pids.push_back(info.items[i].pid);
        }
        for (size_t track = 0; track < service.audio.size(); ++track) {
            QVERIFY(std::count(pids.begin(), pids.end(), demomux::AudioPid(service, track)) == 1);
        }

        const size_t unlisted = Recorder().Count("ServiceNotInListSig");
        ServiceKey stranger{demomux::TheDemoBand().originalNetworkId,
                            0x7777,
                            0x7777,
                            TUNER_TYPE_DVBT2,
                            0,
                            FirstMultiplex().frequencyKhz};
        ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &stranger, sizeof(stranger));
        QVERIFY(Recorder().WaitFor("ServiceNotInListSig", unlisted + 1,
                                   std::chrono::milliseconds(kWaitMs)));
    }

    // The played multiplex drops a service: the view is asked whether to
    // update the list and, once it confirmed, told the list was updated.
    void serviceInformationUpdate() {
        if (!std::filesystem::exists(std::string(TAVELLO_TESTDATA) + kVersionCapture)) {
            QSKIP("the capture with changing versions is not there");
        }
        dvb_service_t kept{};
        for (uint16_t i = 0;
             CHANNEL_GetNextServiceInfoFromListByFreq(&kept, kVersionsKhz, i) == 0 &&
             kept.m_stService.m_dwServiceId != kKeptServiceId;
             ++i) {
        }
        QCOMPARE(kept.m_stService.m_dwServiceId, kKeptServiceId);
        const size_t asked = Recorder().Count("ChannelNeedUpdateSig");
        const size_t updated = Recorder().Count("ChannelUppdateSig");
        ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &kept.m_stService, sizeof(ServiceKey));
        QVERIFY(Recorder().WaitFor("ChannelNeedUpdateSig", asked + 1,
                                   std::chrono::milliseconds(kWaitMs)));
        const uint8_t update = 1;
        QCOMPARE(MONITOR_PsisiSendCmd(MONITOR_PSISI_CMD_UPDATE_CONFIRM, &update, 1), 1);
        QVERIFY(Recorder().WaitFor("ChannelUppdateSig", updated + 1,
                                   std::chrono::milliseconds(kWaitMs)));
        QCOMPARE(Recorder().Seen("ChannelUppdateSig").at(updated).values,
                 std::vector<qlonglong>{1});
    }

    // The upgrade of the stick as the upgrade view drives it: the stick
    // asks for a new version, the view gives the image's parameters and the
    // downloaded image, the stick restarts into its loader and reports the
    // result. Each state reaches the view once the stick comes back.
    void upgradeStates() {
        const UpgradeImage image = WriteUpgradeImage("image.bin", 5 * kBlockLength + 1000);
        m_upgradeImage = image.path;
        m_live->App().offerUpgrade({image.path, kBlockLength, 2});
        const size_t noImage = Recorder().Count("NoUpgradeSwSig");
        const size_t stored = Recorder().Count("StickStoredSig");
        const size_t out = Recorder().Count("StickPullOutSig");
        m_live->Rig().device().unplug();
        QVERIFY(Recorder().WaitFor("StickPullOutSig", out + 1, std::chrono::milliseconds(kWaitMs)));
        QVERIFY(m_live->PlugAndWaitForStick());
        QVERIFY(
            Recorder().WaitFor("NoUpgradeSwSig", noImage + 1, std::chrono::milliseconds(kWaitMs)));
        QVERIFY(Recorder().Count("StickStoredSig") > stored);
        QCOMPARE(Recorder().Seen("StickStoredSig").back().values, std::vector<qlonglong>{1});

        const auto fromView = [](uint32_t command, const std::string &text) {
            return SAS_UPGRADE_SendMsg(command, text.data(), uint32_t(text.size()));
        };
        QCOMPARE(fromView(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, kNewerImage), 1);
        QVERIFY(
            Recorder().WaitFor("StickUpdateAvailableSig", 1, std::chrono::milliseconds(kWaitMs)));
        QCOMPARE(Recorder().Seen("StickUpdateAvailableSig").back().values,
                 std::vector<qlonglong>{1});
        QCOMPARE(fromView(SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW, image.path), 1);
        QVERIFY(Recorder().WaitFor("StickTriggerStatusSig", 1, std::chrono::milliseconds(kWaitMs)));
        QCOMPARE(Recorder().Seen("StickTriggerStatusSig").back().values, std::vector<qlonglong>{1});

        // The stick tells at every start whether its loader runs.
        QVERIFY(WaitWithEvents(
            "the stick's report that its loader runs",
            [&] {
                const std::vector<SeenSignal> loader = Recorder().Seen("StickRunLoaderSig");
                return !loader.empty() && loader.back().values == std::vector<qlonglong>{1};
            },
            kWait));
        QVERIFY(
            Recorder().WaitFor("NoUpgradeSwSig", noImage + 2, std::chrono::milliseconds(kWaitMs)));
        QCOMPARE(fromView(SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM, kNewerImage), 1);
        QVERIFY(Recorder().WaitFor("StickUpgradeStatusSig", 1, std::chrono::milliseconds(kWaitMs)));
        const SeenSignal status = Recorder().Seen("StickUpgradeStatusSig").back();
        QCOMPARE(status.values, std::vector<qlonglong>{1});
        QVERIFY(AllZero(status.record));
        QCOMPARE(m_live->App().loaderReport().blocksMatched, 6u);
    }

    // Every queued slot ran on the GUI thread.
    void slotsRanOnTheGuiThread() {
        for (const SeenSignal &seen : Recorder().All()) {
            if (seen.name != "DrawSubtitleBmp" && seen.name != "DrawSubtitleBitmap" &&
                seen.name != "TransparentBoxSig") {
                QVERIFY2(seen.onGuiThread, seen.name.c_str());
            }
        }
    }

    void cleanupTestCase() {
        m_live.reset();
        if (!m_band.empty()) {
            RemoveDemoBand(m_band);
        }
        if (!m_upgradeImage.empty()) {
            std::filesystem::remove(m_upgradeImage);
        }
    }
};

} // namespace

QTEST_GUILESS_MAIN(ControllerLiveTest)
#include "controller_live_test.moc"
