// The demo band as outside tools read it: ffprobe lists the programmes and
// their streams, dvbinfo shows the PAT, PMTs and SDT, FFmpeg's decoders
// read the teletext pages and the DVB subtitles, and an independent walk
// of the EIT finds a week of programmes from today's local midnight.
#include "demo_band_run.h"
#include "dvbinfo_view.h"
#include "eit_walker.h"
#include "local_time.h"
#include "streamkit/si_table_builder.h"
#include "streamkit/ts_reader.h"
#include "teletext_streams.h"

#include <cstdlib>
#include <ctime>
#include <map>
#include <sstream>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

using demomux::DemoService;

// Compares what ffprobe, dvbinfo and FFmpeg's decoders report about the band's stream files with
// the band's definition and with values written out in the tests. The text of a command is cut
// into columns or into maps keyed by programme number, where the tests look services up by
// serviceId. Lookups through at() throw when a service is missing, which ends that test at once.
// The schedule test runs no command: it reads the EIT sections from the file and measures them
// from the local midnight of the day it runs.
struct ProbedStream {
    std::string codec;
    std::string pid;
    std::string language;
    bool operator==(const ProbedStream &other) const {
        return codec == other.codec && pid == other.pid && language == other.language;
    }
};

// The name stays empty when ffprobe gives no service_name tag. The streams keep ffprobe's order,
// which counts when the vectors are compared.
struct ProbedProgramme {
    std::string name;
    std::vector<ProbedStream> streams;
};

// Lets googletest print both vectors when a comparison fails, for example aac@0x102(deu). It must
// stay in the namespace of ProbedStream, since it is found through the type of its argument.
std::ostream &operator<<(std::ostream &out, const ProbedStream &stream) {
    return out << stream.codec << "@" << stream.pid << "(" << stream.language << ")";
}

// Writes a PID as ffprobe writes a stream id, in lower case without leading zeros: 0x0101 becomes
// "0x101". The longest result, "0xffff", takes seven bytes with its terminator and fits the
// buffer.
std::string Hex(uint16_t pid) {
    char text[8];
    std::snprintf(text, sizeof(text), "0x%x", pid);
    return text;
}

// "key=value" lines of ffprobe's flat output, quotes taken off.
std::map<std::string, std::string> FlatValues(const std::string &output) {
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        std::string value = line.substr(equals + 1);
        // Numbers come without quotes and stay as they are. The size test keeps size() - 2 from
        // wrapping round on a lone quote.
        if (value.size() >= 2 && value.front() == '"') {
            value = value.substr(1, value.size() - 2);
        }
        values[line.substr(0, equals)] = value;
    }
    return values;
}

// Walks ffprobe's flat keys by index (programs.program.0, then 1, and so on) until the next one is
// absent, and does the same for the streams inside. The result is keyed by the programme id as
// decimal text, so service 0x1101 is found under "4353". Two programmes with one id would share an
// entry, and the test would see too small a count.
std::map<std::string, ProbedProgramme> Probe(const std::string &path) {
    const auto values = FlatValues(CommandOutput(
        "ffprobe -v error -show_programs -show_entries "
        "program=program_id:program_tags=service_name:stream=id,codec_name:stream_tags=language "
        "-of flat '" +
        path + "'"));
    std::map<std::string, ProbedProgramme> programmes;
    for (int p = 0; values.count("programs.program." + std::to_string(p) + ".program_id"); ++p) {
        const std::string at = "programs.program." + std::to_string(p) + ".";
        ProbedProgramme &programme = programmes[values.at(at + "program_id")];
        programme.name =
            values.count(at + "tags.service_name") ? values.at(at + "tags.service_name") : "";
        for (int s = 0; values.count(at + "streams.stream." + std::to_string(s) + ".id"); ++s) {
            const std::string stream = at + "streams.stream." + std::to_string(s) + ".";
            const auto language = values.find(stream + "tags.language");
            programme.streams.push_back({values.at(stream + "codec_name"), values.at(stream + "id"),
                                         language == values.end() ? "" : language->second});
        }
    }
    return programmes;
}

// What the band's definition says ffprobe must see.
std::vector<ProbedStream> ExpectedStreams(const DemoService &service) {
    static const std::map<demomux::Audio, std::string> kAudio = {
        {demomux::Audio::Aac, "aac"}, {demomux::Audio::Ac3, "ac3"}, {demomux::Audio::Mp2, "mp2"}};
    std::vector<ProbedStream> streams;
    if (service.video != demomux::Video::None) {
        streams.push_back({service.video == demomux::Video::Hevc720p ? "hevc" : "mpeg2video",
                           Hex(demomux::VideoPid(service)), ""});
    }
    for (size_t i = 0; i < service.audio.size(); ++i) {
        streams.push_back({kAudio.at(service.audio[i].codec), Hex(demomux::AudioPid(service, i)),
                           service.audio[i].language});
    }
    if (service.captions) {
        // ffprobe joins the languages of a teletext descriptor with commas, so two German entries
        // come out as one tag.
        streams.push_back({"dvb_teletext", Hex(demomux::TeletextPid(service)), "deu,deu"});
        streams.push_back({"dvb_subtitle", Hex(demomux::SubtitlePid(service)), "deu"});
    }
    return streams;
}

// Field n of each line of ffprobe's CSV output.
std::vector<std::string> CsvColumn(const std::string &output, size_t n) {
    std::vector<std::string> column;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string field;
        // Each pass overwrites field, so the last one read is field n: with n = 1 the line
        // "1.480000,1" gives "1".
        for (size_t i = 0; i <= n && std::getline(fields, field, ','); ++i) {
        }
        column.push_back(field);
    }
    return column;
}

using DemoBandOracles = DemoBandTest;

TEST_F(DemoBandOracles, FfprobeListsEveryServiceWithItsStreamsAndLanguages) {
    std::vector<std::string> names;
    for (const BandPlp &plp : BandPlps()) {
        const auto programmes = Probe(StreamOf(plp));
        ASSERT_EQ(programmes.size(), plp.plp->services.size()) << StreamOf(plp);
        for (const DemoService &service : plp.plp->services) {
            const auto found = programmes.find(std::to_string(service.serviceId));
            ASSERT_NE(found, programmes.end()) << service.name;
            EXPECT_EQ(found->second.name, service.name);
            EXPECT_EQ(found->second.streams, ExpectedStreams(service)) << service.name;
            names.push_back(found->second.name);
        }
    }
    // The names are written out rather than taken from the definition, so they also fix the order
    // of the PLPs and of the services in them.
    EXPECT_EQ(names,
              (std::vector<std::string>{"Tavello Eins HD", "Tavello Zwei HD", "Tavello Drei HD",
                                        "Rock'n'Roll HD", "Tavello Klassik", "Radio Tavello"}));
}

// The PMT lines of dvbinfo: "Program number : n" and "| 0xTT @ pid 0xPPP".
std::map<uint16_t, std::vector<std::pair<unsigned, unsigned>>>
DvbinfoPmts(const std::string &text) {
    std::map<uint16_t, std::vector<std::pair<unsigned, unsigned>>> pmts;
    std::istringstream lines(text);
    // Lives outside the loop because a stream line does not name its programme: it belongs to the
    // last programme line read.
    uint16_t programme = 0;
    for (std::string line; std::getline(lines, line);) {
        unsigned type = 0;
        unsigned pid = 0;
        if (std::sscanf(line.c_str(), " Program number : %hu", &programme) == 1) {
            // A PMT printed more than once starts afresh here, so its streams are not listed
            // twice.
            pmts[programme].clear();
        } else if (std::sscanf(line.c_str(), " | 0x%x @ pid 0x%x", &type, &pid) == 2) {
            pmts[programme].emplace_back(type, pid);
        }
    }
    return pmts;
}

TEST_F(DemoBandOracles, DvbinfoShowsPatPmtsAndSdtAsMade) {
    if (!DvbinfoAvailable()) {
        GTEST_SKIP() << "needs dvbinfo (Debian package dvbpsi-utils)";
    }
    // Stream types: HEVC 0x24, MPEG-2 video 0x02, AAC 0x0F, AC-3 and
    // captions 0x06, MPEG audio 0x03.
    const std::map<uint16_t, std::vector<std::pair<unsigned, unsigned>>> expectedPmts = {
        {0x1101, {{0x24, 0x101}, {0x0F, 0x102}, {0x06, 0x103}, {0x06, 0x108}, {0x06, 0x109}}},
        {0x1102, {{0x24, 0x201}, {0x06, 0x202}, {0x0F, 0x203}, {0x06, 0x208}, {0x06, 0x209}}},
        {0x1201, {{0x24, 0x101}, {0x0F, 0x102}, {0x03, 0x103}, {0x06, 0x108}, {0x06, 0x109}}},
        {0x1211, {{0x24, 0x101}, {0x0F, 0x102}, {0x06, 0x108}, {0x06, 0x109}}},
        {0x1301, {{0x02, 0x101}, {0x03, 0x102}, {0x03, 0x103}, {0x06, 0x108}, {0x06, 0x109}}},
        {0x1302, {{0x03, 0x202}, {0x0F, 0x203}}},
    };
    for (const BandPlp &plp : BandPlps()) {
        const std::string text = CommandOutput("dvbinfo -f '" + StreamOf(plp) + "' 2>/dev/null");
        const DvbinfoView view = ParseDvbinfo(text);
        EXPECT_EQ(view.tsId, plp.plp->tsId);
        const auto pmts = DvbinfoPmts(text);
        for (const DemoService &service : plp.plp->services) {
            EXPECT_EQ(view.programs.at(service.serviceId), service.pmtPid) << service.name;
            EXPECT_EQ(view.names.at(service.serviceId), Text(service.name));
            // The expected side is the table written out above, so PIDs and stream types are
            // checked without the definition's own PID functions. The pairs must also come in the
            // same order.
            EXPECT_EQ(pmts.at(service.serviceId), expectedPmts.at(service.serviceId))
                << service.name;
        }
    }
}

TEST_F(DemoBandOracles, FfmpegReadsTheGermanTeletextPagesAndBothKindsOfSubtitles) {
    if (!teletext::HasTeletextOracle()) {
        GTEST_SKIP() << "needs ffmpeg with its libzvbi teletext decoder";
    }
    const BandPlp eins = BandPlps().front();
    const DemoService &service = eins.plp->services.front();
    const teletext::OracleRun pages =
        teletext::RunTeletextOracle(StreamOf(eins), demomux::TeletextPid(service), "101,888");
    ASSERT_TRUE(pages.ran) << pages.error;
    ASSERT_FALSE(pages.pages.empty());
    const teletext::OraclePage &news = pages.pages.at(101).front();
    // Only the start of the row is compared, 29 characters with the leading blank; what fills the
    // rest of the row is left open. Each of these letters is one char16_t, umlauts included, so
    // substr counts characters.
    EXPECT_EQ(news[3].substr(0, 29), u" Br\u00fccke \u00fcber die Ems er\u00f6ffnet");
    EXPECT_EQ(news[5].substr(0, 25), u" Stra\u00dfenbahn f\u00e4hrt wieder");
    std::u16string subtitles;
    for (const teletext::OraclePage &page : pages.pages.at(888)) {
        for (const std::u16string &line : page) {
            subtitles += line;
        }
    }
    EXPECT_NE(subtitles.find(u"Gr\u00fc\u00dfe aus dem Studio."), std::u16string::npos);

    // Three display sets a loop, each with one region, each at the time of
    // an audio PES of the service.
    const std::string sets = CommandOutput(
        "ffprobe -v error -select_streams i:" + std::to_string(demomux::SubtitlePid(service)) +
        " -show_frames -show_entries subtitle=pts_time,num_rects -of csv=p=0 '" + StreamOf(eins) +
        "'");
    const std::vector<std::string> audio = CsvColumn(
        CommandOutput(
            "ffprobe -v error -select_streams i:" + std::to_string(demomux::AudioPid(service, 0)) +
            " -show_packets -show_entries packet=pts_time -of csv=p=0 '" + StreamOf(eins) + "'"),
        0);
    EXPECT_EQ(CsvColumn(sets, 1), (std::vector<std::string>{"1", "1", "1"})) << sets;
    // The times are compared as text, which works because ffprobe prints both with six decimals.
    for (const std::string &pts : CsvColumn(sets, 0)) {
        EXPECT_NE(std::find(audio.begin(), audio.end(), pts), audio.end())
            << "no audio PES at " << pts;
    }
}

TEST_F(DemoBandOracles, TheScheduleRunsAWeekFromTodaysLocalMidnightWithoutGaps) {
    const demomux::LocalClock clock = demomux::LocalClockAt(std::time(nullptr));
    // Counted as seven times 86400 seconds in UTC, so a change to or from summer time within the
    // week does not move the end.
    const int64_t weekEnd = clock.midnightUtc + 7 * 86400;
    for (const BandPlp &plp : BandPlps()) {
        const auto events = ScheduleEventsOf(SectionsOfPid(ReadTsFile(StreamOf(plp)), 0x12), 0);
        for (const DemoService &service : plp.plp->services) {
            const std::map<int64_t, WalkedEvent> &week = events.at(service.serviceId);
            ASSERT_FALSE(week.empty());
            EXPECT_EQ(week.begin()->first, clock.midnightUtc) << service.name;
            int64_t end = clock.midnightUtc;
            for (const auto &[start, event] : week) {
                // Here end is where the previous event stopped, and midnight for the first one.
                // After an event of 1800 s from midnight the next must start at midnight + 1800:
                // later is a gap, earlier an overlap.
                EXPECT_EQ(start, end) << service.name << ": a gap or an overlap";
                ASSERT_EQ(event.names.size(), 1u);
                EXPECT_EQ(event.names[0].first, "deu");
                end = start + event.duration;
            }
            // Together the two checks pin the last event: it starts before the week's end and runs
            // up to it or past it.
            EXPECT_GE(end, weekEnd) << service.name;
            EXPECT_LT(week.rbegin()->first, weekEnd) << service.name;
        }
    }
}

} // namespace
} // namespace tavello::test
