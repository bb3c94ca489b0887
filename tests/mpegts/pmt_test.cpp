// The PMT decoder: sections made by the stream builders read back field by
// field, sections whose lengths run past their end, and the PMTs of the real
// captures and of the demo band against ffprobe and the band's own plan.
#include "demo_band_run.h"
#include "mpegts/assembly.h"
#include "mpegts/descriptors.h"
#include "mpegts/pmt.h"
#include "streamkit/si_table_builder.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

using mpegts::DecodePmt;
using mpegts::Pmt;

// Tests the PMT decoder at two levels. Sections built in memory, some with falsified lengths, go
// straight to DecodePmt, whose result holds views into the section, so the section has to outlive
// the Pmt; BytesOf copies such a view for comparison. For transport streams, SectionsOf
// reassembles sections from packets, PmtSectionsOf finds the PMT PIDs through the PAT, and
// StreamsOf reduces each decoded PMT to a ProgramStreams. ProgramsOf parses the output of ffprobe
// into the same type, so both sides meet as maps keyed by programme number.
Bytes BytesOf(mpegts::ByteSpan span) {
    return Bytes(span.data, span.data + span.size);
}

const Bytes kCa = Descriptor(mpegts::kCaDescriptor, {0x06, 0x04, 0xE1, 0x23});
const Bytes kLanguage = Descriptor(mpegts::kIso639LanguageDescriptor, {'d', 'e', 'u', 0});
const Bytes kTeletext = Descriptor(mpegts::kTeletextDescriptor, {'d', 'e', 'u', 0x09, 0x00});

// The three entries carry no descriptor, one and two, so a decoder that steps wrongly over
// descriptors misreads the entry after. PID 0x1FFE has twelve of the thirteen PID bits set, which
// shows up a mask that is too narrow.
TEST(PmtDecoder, ReadsBackWhatTheBuilderWrote) {
    const Bytes section =
        PmtSection(0x1234,
                   PmtBody(kCa,
                           {PmtStream(mpegts::kHevcVideo, 0x0101),
                            PmtStream(mpegts::kAdtsAac, 0x0102, kLanguage),
                            PmtStream(mpegts::kPrivateData, 0x1FFE, Cat({kTeletext, kCa}))},
                           0x0101),
                   7);
    const std::optional<Pmt> pmt = DecodePmt(section.data(), section.size());
    ASSERT_TRUE(pmt);
    EXPECT_EQ(0x1234, pmt->programNumber);
    EXPECT_EQ(7, pmt->version);
    EXPECT_TRUE(pmt->currentNext);
    EXPECT_EQ(0x0101, pmt->pcrPid);
    EXPECT_EQ(kCa, BytesOf(pmt->programDescriptors));
    EXPECT_TRUE(pmt->whole());
    ASSERT_EQ(3u, pmt->streams.size());
    const std::vector<std::tuple<uint8_t, uint16_t, Bytes>> expected = {
        {mpegts::kHevcVideo, 0x0101, {}},
        {mpegts::kAdtsAac, 0x0102, kLanguage},
        {mpegts::kPrivateData, 0x1FFE, Cat({kTeletext, kCa})}};
    for (size_t i = 0; i < expected.size(); ++i) {
        const mpegts::PmtStream &stream = pmt->streams[i];
        EXPECT_EQ(std::get<0>(expected[i]), stream.streamType) << i;
        EXPECT_EQ(std::get<1>(expected[i]), stream.pid) << i;
        EXPECT_EQ(std::get<2>(expected[i]), BytesOf(stream.descriptors)) << i;
        EXPECT_TRUE(stream.whole) << i;
        // An entry is five fixed bytes (stream type, PID, ES info length) followed by its
        // descriptors; the entry view has to cover both. Without descriptors it is 5 bytes long.
        EXPECT_EQ(5 + stream.descriptors.size, stream.entry.size) << i;
    }
    // The walk has to report the two descriptors of the third stream in the order in which Cat
    // joined them.
    std::vector<uint8_t> tags;
    mpegts::forEachDescriptor(pmt->streams[2].descriptors,
                              [&tags](uint8_t tag, mpegts::ByteSpan) { tags.push_back(tag); });
    EXPECT_EQ((std::vector<uint8_t>{mpegts::kTeletextDescriptor, mpegts::kCaDescriptor}), tags);
}

// Sets the 12-bit length at offset and makes the CRC right again.
Bytes WithLength12(Bytes section, size_t offset, size_t length) {
    // The upper four bits of the first byte are not part of the length and stay as they were.
    // Length 100 is 0x064: the low nibble becomes 0 and the next byte 0x64.
    section[offset] = static_cast<uint8_t>((section[offset] & 0xF0) | ((length >> 8) & 0x0F));
    section[offset + 1] = static_cast<uint8_t>(length);
    // The last four bytes are taken for the old CRC and dropped before the new one is computed, so
    // a caller that builds a section by hand must leave four bytes there, whatever their value.
    section.resize(section.size() - mpegts::kCrcBytes);
    AppendCrc(section);
    return section;
}

TEST(PmtDecoder, LengthsThatRunPastTheSectionAreCutAndMarked) {
    const Bytes two = PmtSection(
        5, PmtBody({}, {PmtStream(mpegts::kMpeg2Video, 0x100), PmtStream(0x03, 0x101, kLanguage)}));
    // With no programme descriptors the streams start at offset 12, and the first entry, having no
    // descriptors, takes five bytes. The second entry thus starts at 17 and its ES info length
    // stands at 20.
    const size_t secondEntry = 12 + 5;
    struct Case {
        const char *name;
        Bytes section;
        size_t streams;
        bool programInfoWhole;
        bool lastWhole;
        size_t lastDescriptorBytes;
    };
    // Each case changes one length of the same section. For the ES info the length claims one byte
    // more than the descriptor has. For the short tail two bytes go in before the CRC, and the
    // section length grows by the same two: it counts what follows the first three bytes, hence
    // size - 3 + 2. The zero word there merely fills the place of the CRC that WithLength12
    // replaces.
    const Case cases[] = {
        {"whole", two, 2, true, true, kLanguage.size()},
        // The program info swallows the streams, and more.
        {"program info past the end", WithLength12(two, 10, 100), 0, false, true, 0},
        // The last entry keeps what there is of its descriptors.
        {"ES info past the end", WithLength12(two, secondEntry + 3, kLanguage.size() + 1), 2, true,
         false, kLanguage.size()},
        // Fewer than five bytes before the CRC are no entry.
        {"a short tail",
         WithLength12(Cat({Bytes(two.begin(), two.end() - 4), {0x02, 0xE1}, U32(0)}), 1,
                      two.size() - 3 + 2),
         2, true, true, kLanguage.size()},
    };
    for (const Case &c : cases) {
        const std::optional<Pmt> pmt = DecodePmt(c.section.data(), c.section.size());
        ASSERT_TRUE(pmt) << c.name;
        EXPECT_EQ(c.streams, pmt->streams.size()) << c.name;
        EXPECT_EQ(c.programInfoWhole, pmt->programInfoWhole) << c.name;
        // In this table no entry but the last can be cut, so these two flags together decide
        // whole(). The case without streams sets lastWhole to true to leave the decision to the
        // programme info.
        EXPECT_EQ(c.programInfoWhole && c.lastWhole, pmt->whole()) << c.name;
        // No view reaches the CRC.
        const uint8_t *crc = c.section.data() + c.section.size() - mpegts::kCrcBytes;
        EXPECT_LE(pmt->programDescriptors.data + pmt->programDescriptors.size, crc) << c.name;
        // When the programme info swallows the loop there is no last stream, and back() on an
        // empty vector would be undefined.
        if (!pmt->streams.empty()) {
            const mpegts::PmtStream &last = pmt->streams.back();
            EXPECT_EQ(c.lastWhole, last.whole) << c.name;
            EXPECT_EQ(c.lastDescriptorBytes, last.descriptors.size) << c.name;
            EXPECT_LE(last.descriptors.data + last.descriptors.size, crc) << c.name;
        }
    }
}

TEST(PmtDecoder, SectionsTooShortForTheirLengthOrTheFixedPartGiveNothing) {
    const Bytes section = PmtSection(5, PmtBody({}, {PmtStream(mpegts::kMpeg2Video, 0x100)}));
    // Sixteen bytes are the twelve before the streams plus four for WithLength12 to turn into the
    // CRC. The length 13 agrees with that, 3 + 13 = 16, so the cut to 15 leaves the section one
    // byte short of what it declares.
    Bytes fixedOnly = WithLength12(Bytes(section.begin(), section.begin() + 16), 1, 13);
    fixedOnly.resize(15);
    EXPECT_FALSE(DecodePmt(nullptr, 100));
    // Two bytes end before the second half of the length field, so the length itself cannot be
    // read.
    EXPECT_FALSE(DecodePmt(section.data(), 2));
    EXPECT_FALSE(DecodePmt(section.data(), section.size() - 1));
    EXPECT_FALSE(DecodePmt(fixedOnly.data(), fixedOnly.size()));
    EXPECT_TRUE(DecodePmt(section.data(), section.size() + 10)) << "bytes after the section";
}

// The PCR PID and the stream type of each stream PID. ffprobe gives the
// stream type as the codec tag, except for private data, which it names by
// its registration or not at all (tag 0): those types are not compared.
struct ProgramStreams {
    uint16_t pcrPid = 0;
    // Keyed by PID, so the order of the streams in the PMT plays no part in a comparison.
    std::map<uint16_t, uint8_t> streams;
    // With equal sizes and unique keys, finding each PID of this side in the other proves that the
    // PID sets are the same; no search in the other direction is needed. As an unknown type
    // matches whatever it meets, this equality is not transitive.
    bool operator==(const ProgramStreams &other) const {
        if (pcrPid != other.pcrPid || streams.size() != other.streams.size()) {
            return false;
        }
        for (const auto &[pid, type] : streams) {
            const auto found = other.streams.find(pid);
            if (found == other.streams.end()) {
                return false;
            }
            // Both types must be known and neither may be private data. Type 2 against 0 passes,
            // type 2 against 3 fails.
            const bool comparable = type != 0 && found->second != 0 &&
                                    type != mpegts::kPrivateData &&
                                    found->second != mpegts::kPrivateData;
            if (comparable && type != found->second) {
                return false;
            }
        }
        return true;
    }
};

// GoogleTest prints the two sides of a failed comparison through this. The type is widened to int
// because a uint8_t would come out as a character: PCR PID 256 with a stream of type 2 on it reads
// "PCR 256: 256/2".
std::ostream &operator<<(std::ostream &out, const ProgramStreams &program) {
    out << "PCR " << program.pcrPid << ":";
    for (const auto &[pid, type] : program.streams) {
        out << " " << pid << "/" << int{type};
    }
    return out;
}

ProgramStreams StreamsOf(const Pmt &pmt) {
    ProgramStreams program{pmt.pcrPid, {}};
    for (const mpegts::PmtStream &stream : pmt.streams) {
        // A PID listed twice in one PMT leaves a single element, with the type of the later entry.
        program.streams[stream.pid] = stream.streamType;
    }
    return program;
}

// The whole sections with a correct CRC of each PID of a capture, in order.
std::map<uint16_t, std::vector<Bytes>> SectionsOf(const TsPackets &packets,
                                                  const std::set<uint16_t> &pids) {
    // Sections of different PIDs interleave in the stream and may span packets, so each wanted PID
    // needs an assembly of its own that lasts over the whole loop. It is created by the first
    // packet of the PID.
    std::map<uint16_t, mpegts::Assembly> assemblies;
    std::map<uint16_t, std::vector<Bytes>> sections;
    for (const TsPacket &packet : packets) {
        const uint16_t pid = mpegts::Pid(packet.data());
        if (pids.count(pid) == 0 || mpegts::TransportError(packet.data())) {
            continue;
        }
        mpegts::CompletedData done;
        mpegts::Filter_SectionCopyData(assemblies[pid], packet.data(), done);
        // One packet can end several short sections, hence the loop over the completed units.
        for (uint32_t i = 0; i < done.count; ++i) {
            const auto &unit = done.units[i];
            // The CRC is computed over the section including its own CRC field, which gives 0 when
            // the two agree.
            if (Demux_Crc32(unit.data, unit.length) == 0) {
                // The bytes are copied out here, so the result does not depend on the assembly's
                // buffer, which is discarded below.
                sections[pid].emplace_back(unit.data, unit.data + unit.length);
            }
        }
    }
    for (auto &[pid, assembly] : assemblies) {
        mpegts::DiscardBuffer(assembly);
    }
    return sections;
}

// The PMT sections of the PIDs that the capture's PAT names.
std::vector<Bytes> PmtSectionsOf(const std::string &path) {
    // The packets are kept in memory because they are gone through twice: first for the PAT, then
    // for the PIDs that it names.
    const TsPackets packets = ReadTsFile(path);
    std::set<uint16_t> pmtPids;
    const auto pats = SectionsOf(packets, {mpegts::kPatPid});
    // A capture without a PAT gives an empty list instead of an exception from at(). The
    // conditional yields a temporary vector, which the range-for keeps alive until the loop ends.
    for (const Bytes &pat :
         pats.count(mpegts::kPatPid) ? pats.at(mpegts::kPatPid) : std::vector<Bytes>{}) {
        const size_t end = pat.size() - mpegts::kCrcBytes;
        // Entries of four bytes stand between the header and the CRC. The table id is part of the
        // loop condition, so a section of another table on this PID adds nothing. The bytes 00 05
        // E1 00 mean programme 5 with its PMT on PID 0x100, the upper three bits of the third byte
        // being masked off.
        for (size_t at = mpegts::kLongHeaderBytes; pat[0] == mpegts::kPatTableId && at + 4 <= end;
             at += 4) {
            // Programme number 0 names the network PID, which carries no PMT.
            if ((pat[at] << 8 | pat[at + 1]) != 0) {
                pmtPids.insert(static_cast<uint16_t>((pat[at + 2] & 0x1F) << 8 | pat[at + 3]));
            }
        }
    }
    std::vector<Bytes> pmts;
    for (const auto &[pid, sections] : SectionsOf(packets, pmtPids)) {
        for (const Bytes &section : sections) {
            // A PID that carries a PMT may carry other tables as well, so the table id decides.
            // Repetitions of a PMT are all kept, in order of arrival within their PID.
            if (section[0] == mpegts::kPmtTableId) {
                pmts.push_back(section);
            }
        }
    }
    return pmts;
}

std::string CapturesFolder() {
    const std::string folder = std::string(TAVELLO_TESTDATA) + "/streams";
    // An empty string stands for a missing folder, which the capture test takes as its reason to
    // skip.
    return std::filesystem::is_directory(folder) ? folder : std::string();
}

bool FfprobeAvailable() {
    // The shell returns a status other than 0 when it cannot find the command; the output is of no
    // interest and goes to /dev/null.
    return std::system("ffprobe -version > /dev/null 2>&1") == 0;
}

// ffprobe started on a capture, its output to be read by ProgramsOf; null
// when it could not start.
FILE *StartFfprobe(const std::string &path) {
    // The flat format prints one full key with its value per line, which is what ProgramsOf
    // parses. The quotes keep a path with spaces in one argument.
    const std::string command = "ffprobe -v quiet -show_programs -of flat '" + path + "'";
    // popen returns while ffprobe is still running, so several can be under way together. Whoever
    // gets the pipe has to hand it to ProgramsOf, which closes it.
    return popen(command.c_str(), "r");
}

// What ffprobe read of the programmes of its capture: number -> streams.
std::map<uint16_t, ProgramStreams> ProgramsOf(FILE *pipe) {
    std::map<uint16_t, ProgramStreams> programs;
    if (pipe == nullptr) {
        return programs;
    }
    // programs.program.<i>.program_num=<n>, ....pcr_pid=<pid>,
    // ....streams.stream.<j>.id="0x<pid>" and ....codec_tag="0x<type>".
    std::map<int, uint16_t> numbers;
    // The programme number, the PCR PID and the streams come on separate lines that share only
    // ffprobe's index, so they are gathered by index and joined to the number at the end.
    std::map<int, ProgramStreams> byIndex;
    // (programme index, stream index) -> (PID, codec tag). The two values come on different lines;
    // a stream without a codec tag line keeps 0, a type that is not compared.
    std::map<std::pair<int, int>, std::pair<int, int>> streams;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        int index = 0;
        int stream = 0;
        unsigned value = 0;
        // sscanf returns the number of values converted before the first mismatch. A line such as
        // programs.program.0.pcr_pid=256 converts just the index here, returns 1 and falls through
        // to the next pattern.
        if (std::sscanf(line, "programs.program.%d.program_num=%u", &index, &value) == 2) {
            numbers[index] = static_cast<uint16_t>(value);
        } else if (std::sscanf(line, "programs.program.%d.pcr_pid=%u", &index, &value) == 2) {
            byIndex[index].pcrPid = static_cast<uint16_t>(value);
        } else if (std::sscanf(line, "programs.program.%d.streams.stream.%d.id=\"0x%x\"", &index,
                               &stream, &value) == 3) {
            streams[{index, stream}].first = static_cast<int>(value);
        } else if (std::sscanf(line, "programs.program.%d.streams.stream.%d.codec_tag=\"0x%x\"",
                               &index, &stream, &value) == 3) {
            streams[{index, stream}].second = static_cast<int>(value);
        }
    }
    // pclose also waits for ffprobe to end, so no child process is left behind.
    pclose(pipe);
    for (const auto &[key, stream] : streams) {
        byIndex[key.first].streams[static_cast<uint16_t>(stream.first)] =
            static_cast<uint8_t>(stream.second);
    }
    // An index for which no programme number was read is left out. One with a number but no
    // streams gives an entry with an empty stream map.
    for (const auto &[index, number] : numbers) {
        programs[number] = byIndex[index];
    }
    return programs;
}

std::map<uint16_t, ProgramStreams> FfprobePrograms(const std::string &path) {
    return ProgramsOf(StartFfprobe(path));
}

TEST(PmtDecoderOnCaptures, EveryPmtIsWholeAndNamesTheStreamsFfprobeShows) {
    const std::string folder = CapturesFolder();
    if (folder.empty() || !FfprobeAvailable()) {
        GTEST_SKIP() << "needs the captures in " << TAVELLO_TESTDATA
                     << "/streams and ffprobe (Debian package ffmpeg)";
    }
    // Every capture's ffprobe runs at once: most of their time is their
    // start, which a busy machine would otherwise make the test wait for
    // one after the other.
    std::vector<std::pair<std::string, FILE *>> probes;
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".ts") {
            probes.emplace_back(entry.path().string(), StartFfprobe(entry.path().string()));
        }
    }
    size_t compared = 0;
    for (const auto &[path, probe] : probes) {
        // The pipes are read one after the other. An ffprobe that fills its pipe before its turn
        // simply waits, and as the processes do not depend on each other none can block the one
        // being read.
        const std::map<uint16_t, ProgramStreams> probed = ProgramsOf(probe);
        std::map<uint16_t, ProgramStreams> decoded;
        for (const Bytes &section : PmtSectionsOf(path)) {
            const std::optional<Pmt> pmt = DecodePmt(section.data(), section.size());
            ASSERT_TRUE(pmt) << path;
            EXPECT_TRUE(pmt->whole()) << path;
            // Repeated or updated PMTs of a programme overwrite each other, so the last one in the
            // capture is what gets compared.
            decoded[pmt->programNumber] = StreamsOf(*pmt);
        }
        for (const auto &[number, program] : probed) {
            if (program.streams.empty()) {
                continue; // a programme whose PMT the capture does not hold
            }
            // This has to come before decoded[number] below, which would otherwise insert an empty
            // programme and hide that the PMT was not found.
            ASSERT_EQ(1u, decoded.count(number)) << path << " programme " << number;
            EXPECT_EQ(program, decoded[number]) << path << " programme " << number;
            ++compared;
        }
    }
    // Without a lower bound the test would pass with nothing compared, for instance if the keys
    // printed by ffprobe no longer matched the patterns.
    EXPECT_GE(compared, 20u);
}

using PmtDecoderOnTheDemoBand = DemoBandTest;

TEST_F(PmtDecoderOnTheDemoBand, EachServiceHasThePidsOfItsPlanAndWhatFfprobeShows) {
    if (!FfprobeAvailable()) {
        GTEST_SKIP() << "needs ffprobe (Debian package ffmpeg)";
    }
    for (const BandPlp &plp : BandPlps()) {
        const std::string path = StreamOf(plp);
        std::map<uint16_t, ProgramStreams> decoded;
        for (const Bytes &section : PmtSectionsOf(path)) {
            const std::optional<Pmt> pmt = DecodePmt(section.data(), section.size());
            ASSERT_TRUE(pmt && pmt->whole()) << path;
            decoded[pmt->programNumber] = StreamsOf(*pmt);
        }
        // Here the whole maps are compared, so a programme that just one side knows is an error
        // too; the capture test starts from ffprobe's programmes alone.
        EXPECT_EQ(FfprobePrograms(path), decoded) << path;
        // The second check uses the plan that the band was made from, and compares PIDs without
        // their types.
        for (const demomux::DemoService &service : plp.plp->services) {
            std::set<uint16_t> planned;
            for (uint16_t pid : demomux::EncodedPids(service)) {
                planned.insert(pid);
            }
            if (service.captions) {
                planned.insert({demomux::TeletextPid(service), demomux::SubtitlePid(service)});
            }
            std::set<uint16_t> pids;
            // A service without a PMT gets an empty entry from operator[], and the comparison
            // below then reports its planned PIDs as missing.
            for (const auto &[pid, type] : decoded[service.serviceId].streams) {
                pids.insert(pid);
            }
            EXPECT_EQ(planned, pids) << service.name;
        }
    }
}

} // namespace
} // namespace tavello::test
