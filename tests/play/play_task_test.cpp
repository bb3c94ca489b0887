// The task "play" on the real runtime and event bus: PMTs become decoder
// stream lists (events 20-22) and stream information (event 12). The caption
// module's entries are replaced (linked with --wrap) and recorded.
#include "call_recorder.h"
#include "streamkit/si_table_builder.h"
#include "trace_capture.h"
#include "ui_test_controller.h"
#include "wait_until.h"

#include "play/play.h"
#include "runtime/event.h"
#include "runtime/sm.h"
#include "stick/link/decoder_bridge.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

constexpr uint32_t kRecorderModule = 9;
constexpr uint32_t kMarkerEvent = 100;
constexpr uint16_t kProgram = 0x4111;
constexpr uint16_t kVideo = 0x100;
constexpr uint16_t kGerman = 0x101;
constexpr uint16_t kEnglish = 0x102;
constexpr uint16_t kTeletext = 0x110;
constexpr uint16_t kSubtitles = 0x120;

// The caption module's entries as the play task calls them.
enum CaptionCall : uint32_t {
    kSetAudioPid,
    kStartTeletext,
    kStopTeletext,
    kStartDvbSubtitle,
    kStopDvbSubtitle,
    kStartTeletextSubtitle,
    kStopTeletextSubtitle,
};

// The reference is bound on first use, so the tests and the __wrap_ functions at the end share one
// recorder.
CallRecorder &captions() {
    static CallRecorder &recorder = lastingRecorder();
    return recorder;
}

// Tag 0x0A is the ISO 639 language descriptor: three letters and an audio type, here 0. Exactly
// three characters are read from code, with no check for a shorter string.
Bytes iso639(const char *code) {
    return Descriptor(0x0A, Cat({Bytes(code, code + 3), {0}}));
}

// One 5-byte teletext item.
Bytes teletextItem(const char *language, uint8_t type, uint8_t magazine, uint8_t page) {
    // The type fills the upper five bits and the magazine the lower three, so type 2 with magazine
    // 0 gives 0x10 and type 1 with magazine 1 gives 0x09. A magazine above 7 would spill into the
    // type; magazine 8 is written as 0.
    return Cat({Bytes(language, language + 3), {static_cast<uint8_t>(type << 3 | magazine), page}});
}

// Each item takes 8 bytes. The ancillary page is the composition page plus one, so a parser that
// mixed up the two would give a visibly different number.
Bytes subtitlingItem(const char *language, uint16_t composition) {
    return Cat({Bytes(language, language + 3), {0x10}, U16(composition), U16(composition + 1)});
}

Bytes pmt(const std::vector<Bytes> &streams, const Bytes &programInfo = {}) {
    return PmtSection(kProgram, PmtBody(programInfo, streams));
}

// In these streams 0x24 is HEVC video, 0x11 AAC in LATM and 0x03 MPEG-1 audio. The differing audio
// types let a test check the type along with the PID.
const Bytes kVideoStream = PmtStream(0x24, kVideo);
const Bytes kGermanStream = PmtStream(0x11, kGerman, iso639("ger"));
const Bytes kEnglishStream = PmtStream(0x03, kEnglish, iso639("eng"));

// The parameters do not follow the field order: language comes last here so that it can be
// omitted, but is the second field of EsInfo.
EsInfo esInfo(uint32_t kind, uint16_t pid, uint8_t streamType, uint32_t language = 0) {
    return EsInfo{kind, language, pid, streamType, 0};
}

// Copying into a zeroed record avoids alignment trouble with the byte vector. A size mismatch
// fails the test without stopping it, so the copy is limited to the smaller size and the remainder
// stays zero. Record must be trivially copyable.
template <typename Record> Record recordOf(const std::vector<uint8_t> &bytes) {
    Record record{};
    EXPECT_EQ(sizeof(record), bytes.size());
    std::memcpy(&record, bytes.data(), std::min(sizeof(record), bytes.size()));
    return record;
}

// {PID, stream type} of the list's entries.
std::vector<std::pair<uint32_t, uint32_t>> streamsOf(const EsList &list) {
    std::vector<std::pair<uint32_t, uint32_t>> streams;
    for (uint16_t i = 0; i < list.count; ++i) {
        // Every entry that passes through here is also checked for its decode flag, so callers
        // need to compare only PIDs and types.
        EXPECT_EQ(1u, list.entries[i].decodeFlag);
        streams.emplace_back(list.entries[i].pid, list.entries[i].streamType);
    }
    return streams;
}

// Tests send commands to the play task, call settle(), then read what reached the event bus
// through ui_ and what reached the caption module through captions(). Reading before settle()
// would race with the task.
class PlayTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        SM_Init();
        ASSERT_EQ(0, EVENT_Init());
        // The controller is installed after the event bus is up and before the play task starts,
        // so that no event of the task can precede it. The marker is listed because settle() waits
        // for it.
        ui_ = &UiTestController::install({EVENT_ES_MORE_INFO, EVENT_SET_DECODER_PLAY_START,
                                          EVENT_SET_DECODER_PLAY_STOP,
                                          EVENT_SET_DECODER_PLAY_UPDATE, kMarkerEvent},
                                         kRecorderModule);
        ASSERT_EQ(0, PLAY_Init());
    }

    static void send(uint32_t command, const void *data = nullptr, size_t length = 0) {
        // PLAY_SendMsg reports success as 1, not 0. A failed ASSERT leaves only this helper; the
        // test that called it carries on.
        ASSERT_EQ(1, PLAY_SendMsg(command, data, static_cast<uint32_t>(length)));
    }
    static void sendPmt(const Bytes &section) {
        send(PLAY_CMD_PMT_DATA, section.data(), section.size());
    }
    static void sendEsInfo(uint32_t command, const EsInfo &info) {
        send(command, &info, sizeof(info));
    }

    // Returns once the task has handled everything sent before and the
    // event bus has delivered every event it posted.
    void settle() {
        // A one-byte teletext request is too short, so the task refuses it with this trace.
        // Requests are handled in order, so the trace shows that the earlier ones are done.
        const char *line = "ProcessStartTeletext()- invalid parameters.";
        // One test may settle several times, so the wait is for a new line beyond those already
        // counted.
        const size_t before = trace_.count(line);
        const uint8_t shortRequest = 0;
        send(PLAY_CMD_START_TELETEXT, &shortRequest, 1);
        ASSERT_TRUE(WaitUntil("the play task's trace of the short request",
                              [&] { return trace_.count(line) > before; }));
        // The marker is sent only after the task has caught up, so it queues behind the events the
        // task posted. The nth settle() of a test sends and awaits n, which keeps an earlier
        // marker from ending the wait.
        const uint32_t marker = ++markers_;
        ASSERT_EQ(1, EVENT_SendEvent(kMarkerEvent, &marker, sizeof(marker)));
        ASSERT_TRUE(ui_->waitForEvents(kMarkerEvent, marker));
    }

    // The lists keep the order in which the events were seen, so back() is the latest. Calling
    // back() is valid only if at least one event arrived.
    std::vector<EsList> lists(uint32_t event) const {
        std::vector<EsList> found;
        for (const SeenEvent &seen : ui_->events(event)) {
            found.push_back(recordOf<EsList>(seen.payload));
        }
        return found;
    }
    // The {kind, language} of the last stream information.
    std::vector<std::pair<uint32_t, uint32_t>> lastInformation() const {
        const auto seen = ui_->events(EVENT_ES_MORE_INFO);
        // An empty result can mean no event or an event with no items. Tests that must tell these
        // apart look at the events themselves.
        if (seen.empty()) {
            return {};
        }
        const auto info = recordOf<MoreInfo_t>(seen.back().payload);
        std::vector<std::pair<uint32_t, uint32_t>> items;
        for (uint16_t i = 0; i < info.count; ++i) {
            items.emplace_back(info.items[i].kind, info.items[i].languageIndex);
        }
        return items;
    }

    // As a member it exists before SetUp() runs, and each test gets its own, so trace counts start
    // afresh.
    TraceCapture trace_;
    UiTestController *ui_ = nullptr;
    uint32_t markers_ = 0;
};

TEST_F(PlayTaskTest, TheVideoAndTheAudioOfThePreferredLanguageAreDecoded) {
    struct Case {
        uint32_t language;
        uint16_t audio;
    };
    // Decoding is enabled once; each PMT in the loop then produces its own start event.
    send(PLAY_CMD_ES_DECODE_START);
    // The streams carry the language indexes 8 for German and 1 for English. Language 4 matches
    // neither, and German, the first audio stream in the PMT, is expected.
    for (const Case &c : {Case{PLAY_LANGUAGE_ENGLISH, kEnglish},
                          Case{PLAY_LANGUAGE_GERMAN, kGerman}, Case{4, kGerman}}) {
        // The language is set by a direct call, not a message, so it must come before the PMT
        // whose selection it is to steer.
        PLAY_SetAudioLanguage(c.language);
        sendPmt(pmt({kVideoStream, kGermanStream, kEnglishStream}));
        settle();
        const EsList started = lists(EVENT_SET_DECODER_PLAY_START).back();
        EXPECT_EQ(kProgram, started.programNumber);
        const uint32_t type = c.audio == kGerman ? 0x11 : 0x03;
        EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{kVideo, 0x24}, {c.audio, type}}),
                  streamsOf(started))
            << "language " << c.language;
        // The recorder holds the raw bytes of a uint16_t, low byte first on a little-endian
        // machine: PID 0x0102 is compared as 02 01.
        EXPECT_EQ(Cat({{static_cast<uint8_t>(c.audio)}, {static_cast<uint8_t>(c.audio >> 8)}}),
                  captions().calls(kSetAudioPid).back().data);
        // Both audio streams are reported in PMT order whichever was chosen, and the video stream
        // is not reported.
        EXPECT_EQ(
            (std::vector<std::pair<uint32_t, uint32_t>>{{ES_KIND_AUDIO, 8}, {ES_KIND_AUDIO, 1}}),
            lastInformation());
    }
    EXPECT_EQ(3u, lists(EVENT_SET_DECODER_PLAY_START).size());
    EXPECT_EQ(2u, lists(EVENT_SET_DECODER_PLAY_STOP).size()); // each later PMT stops first
}

TEST_F(PlayTaskTest, AudioLanguagesComeFromTheLanguageTable) {
    // Four audio streams are sent but three items are expected. Items carry no PID, so the
    // comparison rests on their number and order.
    sendPmt(pmt({PmtStream(0x03, 0x201, iso639("xyz")), PmtStream(0x03, 0x202),
                 PmtStream(0x03, 0x203, Descriptor(0x0A, {'i', 't', 0, 0})),
                 PmtStream(0x03, 0x204, Descriptor(0x0A, {'I', 'T', 'A', 0}))}));
    settle();
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{
                  {ES_KIND_AUDIO, 16}, {ES_KIND_AUDIO, 13}, {ES_KIND_AUDIO, 16}}),
              lastInformation());
    EXPECT_TRUE(lists(EVENT_SET_DECODER_PLAY_START).empty()); // decoding not enabled
}

TEST_F(PlayTaskTest, DecodingFollowsCommands8And9) {
    send(PLAY_CMD_ES_DECODE_START);
    // Without a usable stream, neither a start nor an information event may appear, even though
    // decoding is enabled.
    sendPmt(pmt({PmtStream(0x05, 0x300), PmtStream(0x0C, 0x301)})); // no known stream type
    settle();
    EXPECT_TRUE(ui_->events(EVENT_SET_DECODER_PLAY_START).empty());
    EXPECT_TRUE(ui_->events(EVENT_ES_MORE_INFO).empty());

    sendPmt(pmt({kVideoStream, kGermanStream}));
    // The PMT before this has already started the decoder, because the first command 8 still
    // holds. Repeating the command must not start it again, hence one start event.
    send(PLAY_CMD_ES_DECODE_START);
    settle();
    EXPECT_EQ(1u, lists(EVENT_SET_DECODER_PLAY_START).size());

    send(PLAY_CMD_ES_DECODE_STOP);
    // After command 9 a PMT still yields stream information but no start. The two information
    // events come from the two PMTs with known streams, and the single stop from the command.
    sendPmt(pmt({kVideoStream, kGermanStream}));
    settle();
    ASSERT_EQ(1u, lists(EVENT_SET_DECODER_PLAY_STOP).size());
    EXPECT_EQ(2u, lists(EVENT_SET_DECODER_PLAY_STOP)[0].count);
    EXPECT_EQ(1u, lists(EVENT_SET_DECODER_PLAY_START).size());
    EXPECT_EQ(2u, ui_->count(EVENT_ES_MORE_INFO));
}

TEST_F(PlayTaskTest, CommandEightBeforeAnyPmtWaitsForThePmt) {
    send(PLAY_CMD_ES_DECODE_START);
    // Settling here proves that the command alone starts nothing; sending the PMT at once would
    // leave that untested.
    settle();
    EXPECT_TRUE(ui_->events(EVENT_SET_DECODER_PLAY_START).empty());
    sendPmt(pmt({kVideoStream, kGermanStream}));
    settle();
    EXPECT_EQ(1u, lists(EVENT_SET_DECODER_PLAY_START).size());
}

TEST_F(PlayTaskTest, AnotherAudioStreamUpdatesTheDecoderWithoutTheCaptionModule) {
    send(PLAY_CMD_ES_DECODE_START);
    sendPmt(pmt({kVideoStream, kGermanStream, kEnglishStream}));
    settle();
    // Selecting audio for the PMT already calls ST_SetAudioPid, so the count is taken now and must
    // be unchanged at the end.
    const size_t audioPids = captions().count(kSetAudioPid);
    // German is expected to be the current audio at this point, so asking for it again must
    // produce no update.
    sendEsInfo(PLAY_CMD_AUDIO_CHANGE, esInfo(ES_KIND_AUDIO, kGerman, 0x11, 8));
    settle();
    EXPECT_TRUE(ui_->events(EVENT_SET_DECODER_PLAY_UPDATE).empty());
    sendEsInfo(PLAY_CMD_AUDIO_CHANGE, esInfo(ES_KIND_AUDIO, kEnglish, 0x03, 1));
    settle();
    ASSERT_EQ(1u, lists(EVENT_SET_DECODER_PLAY_UPDATE).size());
    // The update carries the complete list, with the unchanged video as well as the new audio.
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{kVideo, 0x24}, {kEnglish, 0x03}}),
              streamsOf(lists(EVENT_SET_DECODER_PLAY_UPDATE)[0]));
    EXPECT_EQ(audioPids, captions().count(kSetAudioPid));
}

TEST_F(PlayTaskTest, TeletextAndSubtitleTablesAreBoundedAndServeTheCaptionRequests) {
    // Twelve pages exceed the ten that the entry is expected to keep; pageCount is checked further
    // down.
    Bytes twelvePages;
    for (uint8_t page = 0; page < 12; ++page) {
        twelvePages = Cat({twelvePages, teletextItem("ger", 1, 1, page)});
    }
    Bytes elevenItems;
    // Composition pages run from 10 to 20, and only item 3, page 13, is English. One language thus
    // identifies one item, and the eleventh item goes past the table's ten.
    for (uint16_t item = 0; item < 11; ++item) {
        elevenItems = Cat({elevenItems, subtitlingItem(item == 3 ? "eng" : "ger", 10 + item)});
    }
    const Bytes subtitlePages =
        Cat({teletextItem("ger", 2, 0, 0x88), teletextItem("ger", 1, 1, 0x00)});
    // Three teletext streams are sent, but two teletext entries and one subtitle entry are
    // expected, so the third stream adds nothing. With ten DVB subtitles that makes 13 items.
    sendPmt(pmt({PmtStream(0x06, kTeletext, Descriptor(0x56, twelvePages)),
                 PmtStream(0x06, kTeletext + 1, Descriptor(0x56, subtitlePages)),
                 PmtStream(0x06, kTeletext + 2, Descriptor(0x56, subtitlePages)),
                 PmtStream(0x06, kSubtitles, Descriptor(0x59, elevenItems))}));
    settle();
    auto expected = std::vector<std::pair<uint32_t, uint32_t>>{
        {ES_KIND_TELETEXT, 0}, {ES_KIND_TELETEXT, 0}, {ES_KIND_TELETEXT_SUBTITLE, 8}};
    for (int item = 0; item < 10; ++item) {
        expected.emplace_back(ES_KIND_DVB_SUBTITLE, item == 3 ? 1 : 8);
    }
    EXPECT_EQ(expected, lastInformation());

    sendEsInfo(PLAY_CMD_START_TELETEXT, esInfo(ES_KIND_TELETEXT, kTeletext, 0x06));
    sendEsInfo(PLAY_CMD_SET_SUBTITLE, esInfo(ES_KIND_TELETEXT_SUBTITLE, kTeletext + 1, 0x06, 8));
    sendEsInfo(PLAY_CMD_SET_SUBTITLE, esInfo(ES_KIND_DVB_SUBTITLE, kSubtitles, 0x06, 1));
    // No subtitle has language 5, so this request must not reach the caption module; the single
    // recorded DVB start below confirms it.
    sendEsInfo(PLAY_CMD_SET_SUBTITLE, esInfo(ES_KIND_DVB_SUBTITLE, kSubtitles, 0x06, 5)); // none
    sendEsInfo(PLAY_CMD_CLOSE_SUBTITLE, esInfo(ES_KIND_DVB_SUBTITLE, kSubtitles, 0x06, 1));
    send(PLAY_CMD_STOP_TELETEXT);
    settle();
    const auto teletext = recordOf<TeletextEntry>(captions().calls(kStartTeletext).at(0).data);
    EXPECT_EQ(10, teletext.pageCount);
    EXPECT_EQ(kTeletext, teletext.es.pid);
    const auto subtitlePage = captions().calls(kStartTeletextSubtitle);
    ASSERT_EQ(1u, subtitlePage.size());
    ASSERT_EQ(sizeof(TeletextEntry) + 2, subtitlePage[0].data.size());
    // The last two bytes are the magazine and page added by the wrapper. They are cut off so that
    // the size check in recordOf() holds.
    EXPECT_EQ(kTeletext + 1, recordOf<TeletextEntry>(Bytes(subtitlePage[0].data.begin(),
                                                           subtitlePage[0].data.end() - 2))
                                 .es.pid);
    EXPECT_EQ(0, subtitlePage[0].data[sizeof(TeletextEntry)]); // magazine 8
    EXPECT_EQ(0x88, subtitlePage[0].data[sizeof(TeletextEntry) + 1]);
    const auto dvb = captions().calls(kStartDvbSubtitle);
    ASSERT_EQ(1u, dvb.size());
    // The request for language 1 must find the English item: 10 + 3 = 13.
    EXPECT_EQ(13, recordOf<DvbSubtitleEntry>(dvb[0].data).compositionPageId);
    EXPECT_EQ(1u, captions().count(kStopDvbSubtitle));
    EXPECT_EQ(1u, captions().count(kStopTeletext));
}

TEST_F(PlayTaskTest, TheThirtyThirdStreamIsSkipped) {
    std::vector<Bytes> streams;
    // PIDs 0x200 to 0x220 make 33 streams, one more than the table takes. The surplus one leaves a
    // single trace and does not disturb the 32 before it.
    for (uint16_t i = 0; i < 33; ++i) {
        streams.push_back(PmtStream(0x03, 0x200 + i, iso639("ger")));
    }
    sendPmt(pmt(streams));
    settle();
    EXPECT_EQ(32u, lastInformation().size());
    EXPECT_EQ(1u, trace_.count("PLAY_EsOpenAndLock() failed to get the  ES  ."));
}

TEST_F(PlayTaskTest, LengthsReachingPastTheCrcReadNothingBeyondIt) {
    send(PLAY_CMD_ES_DECODE_START);
    Bytes longLast = pmt({kVideoStream, kGermanStream, PmtStream(0x03, 0x103, iso639("eng"))});
    // Counting back from the end: 4 bytes of CRC, 6 of language descriptor and 2 of the length
    // field itself give the offset of the last stream's ES_info_length.
    const size_t lastInfoLength = longLast.size() - 4 - 6 - 2;
    longLast[lastInfoLength] |= 0x0F; // ES_info_length 0xF06
    // With both writes the 12-bit length is 4095, far past the section's end. The CRC stays as
    // built, yet the first two streams are still expected, so only the third is lost.
    longLast[lastInfoLength + 1] = 0xFF;
    sendPmt(longLast);
    settle();
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{kVideo, 0x24}, {kGerman, 0x11}}),
              streamsOf(lists(EVENT_SET_DECODER_PLAY_START).back()));

    Bytes programInfoPast = pmt({kVideoStream, kGermanStream});
    // Bytes 10 and 11 hold program_info_length, whose upper four bits are reserved: 0x1 and 0x2C
    // give 256 + 44 = 300. The stream loop would then begin beyond the section, so this PMT must
    // cause neither a start nor information, and both counts stay at 1.
    programInfoPast[10] = 0xF1; // program_info_length 300
    programInfoPast[11] = 0x2C;
    sendPmt(programInfoPast);
    settle();
    EXPECT_EQ(1u, lists(EVENT_SET_DECODER_PLAY_START).size());
    EXPECT_EQ(1u, ui_->count(EVENT_ES_MORE_INFO));
}

TEST_F(PlayTaskTest, ShortRequestsAreRefused) {
    // Two bytes are fewer than an EsInfo or a 32-bit language needs.
    const uint8_t twoBytes[] = {8, 0};
    send(PLAY_CMD_AUDIO_CHANGE, twoBytes, 2);
    send(PLAY_CMD_AUDIO_LANGUAGE, twoBytes, 2);
    send(PLAY_CMD_SET_SUBTITLE, twoBytes, 2);
    send(PLAY_CMD_CLOSE_SUBTITLE, twoBytes, 2);
    send(PLAY_CMD_PMT_DATA);
    settle();
    // Both audio commands report under the same text, hence two. The short request sent by
    // settle() has a different text and does not affect these counts.
    EXPECT_EQ(2u, trace_.count("ProcessAudioLanguageChange()- invalid parameters."));
    EXPECT_EQ(1u, trace_.count("ProcessSetSubtitle()- invalid parameters."));
    EXPECT_EQ(1u, trace_.count("ProcessCloseSubtitle()- invalid parameters."));
    EXPECT_EQ(1u, trace_.count("ProcessPmtData()- invalid parameters."));
}

} // namespace
} // namespace tavello::test

// The caption module's entries, recorded.
extern "C" {

using tavello::test::captions;

// With --wrap the linker sends calls of ST_SetAudioPid here. C linkage is needed because the
// linker matches the plain name with its __wrap_ prefix.
uint16_t __wrap_ST_SetAudioPid(uint16_t pid) {
    captions().record(tavello::test::kSetAudioPid, &pid, sizeof(pid));
    return pid;
}

// The entry arrives by value and its raw bytes are recorded, which lets recordOf<TeletextEntry>()
// rebuild it in the test.
int __wrap_ST_StartTeletext(TeletextEntry entry) {
    captions().record(tavello::test::kStartTeletext, &entry, sizeof(entry));
    return 0;
}

int __wrap_ST_StopTeletext(void) {
    // Stop calls have no arguments, so the record is empty and only their number matters.
    captions().record(tavello::test::kStopTeletext, nullptr, 0);
    return 0;
}

int __wrap_ST_StartDvbSubtitle(DvbSubtitleEntry entry) {
    captions().record(tavello::test::kStartDvbSubtitle, &entry, sizeof(entry));
    return 0;
}

int __wrap_ST_StopDvbSubtitle(void) {
    captions().record(tavello::test::kStopDvbSubtitle, nullptr, 0);
    return 0;
}

// The data: the entry, then the magazine and the page.
int __wrap_ST_StartTeletextSubtitle(TeletextEntry entry, uint8_t magazine, uint8_t page) {
    // A byte array leaves no padding after the entry, so the magazine sits at sizeof(entry) and
    // the page right behind it, which are the offsets the test reads.
    uint8_t call[sizeof(entry) + 2];
    std::memcpy(call, &entry, sizeof(entry));
    call[sizeof(entry)] = magazine;
    call[sizeof(entry) + 1] = page;
    captions().record(tavello::test::kStartTeletextSubtitle, call, sizeof(call));
    return 0;
}

int __wrap_ST_StopTeletextSubtitle(void) {
    captions().record(tavello::test::kStopTeletextSubtitle, nullptr, 0);
    return 0;
}

} // extern "C"
