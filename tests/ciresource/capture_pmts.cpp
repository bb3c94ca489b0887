/*
 * Replays capture files through the demultiplexer's section filter to collect the PMT sections of
 * a PID, and builds variants of a section with more descriptors. The filter must be open before
 * the packets are fed, and its handle then selects the sections in the shared recorder, which is
 * cleared first. The packets of the last file read are kept in unlocked statics, so calls grouped
 * by file read it once, and calls must not overlap.
 */
#include "capture_pmts.h"

#include "demux_recorder.h"
#include "streamkit/ts_reader.h"

#include <algorithm>
#include <sys/stat.h>

namespace tavello::test {

using namespace tavello::streamkit;

namespace {

constexpr uint8_t kPmtTableId = 0x02;
constexpr size_t kPmtHeaderBytes = 12;
constexpr size_t kCrcBytes = 4;

uint16_t Length12(const uint8_t *bytes) {
    return static_cast<uint16_t>(((bytes[0] & 0x0F) << 8) | bytes[1]);
}

// Keeps the upper four bits of the first byte: B0 00 with length 0x123 becomes B1 23. A length
// above 4095 would lose its upper bits.
void PutLength12(uint8_t *bytes, size_t length) {
    bytes[0] = static_cast<uint8_t>((bytes[0] & 0xF0) | ((length >> 8) & 0x0F));
    bytes[1] = static_cast<uint8_t>(length);
}

} // namespace

std::vector<CapturePmtPid> CapturePmtPids() {
    std::vector<CapturePmtPid> pids;
    for (uint16_t pid : {0x100, 0x101, 0x102, 0x103, 0x104, 0x105, 0x118, 0x12C}) {
        pids.push_back({"tsduck-test/input/test-108.ts", pid});
    }
    pids.push_back({"dvbttelevizor/MPEGTSAnalyzator_TestData_PID_0_16_17_18_410.ts", 410});
    pids.push_back({"tsduck-test/input/test-026.ts", 0x6E});
    pids.push_back({"tsduck-test/input/test-012.ts", 0xA0});
    return pids;
}

std::string CapturesFolder() {
    const std::string folder = std::string(TAVELLO_TESTDATA) + "/streams/";
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 ? folder : std::string();
}

std::vector<Bytes> CapturePmtSections(const std::string &file, uint16_t pid) {
    Demux_Init();
    DemuxRecorder::Instance().Clear();
    const int32_t handle = OpenSection(pid, {static_cast<uint16_t>(0xFF00 | kPmtTableId)}, true);
    // Several PIDs are taken from one capture in turn: it is read once.
    static std::string cachedFile;
    static TsPackets cachedPackets;
    if (file != cachedFile) {
        cachedPackets = ReadTsFile(CapturesFolder() + file);
        cachedFile = file;
    }
    Feed(cachedPackets);
    std::vector<Bytes> sections = DemuxRecorder::Instance().Of(handle);
    Filter_CloseSectionFilter(handle, pid);
    // unique removes only neighbouring duplicates, hence the sort. The result is in byte order,
    // not in order of arrival.
    std::sort(sections.begin(), sections.end());
    sections.erase(std::unique(sections.begin(), sections.end()), sections.end());
    return sections;
}

Bytes WithDescriptors(const Bytes &pmt, const Bytes &programDescriptors,
                      const Bytes &firstStreamDescriptors) {
    // The old CRC is cut off, so that its bytes do not end up inside the section; a new one is
    // appended at the end.
    Bytes section(pmt.begin(), pmt.end() - kCrcBytes);
    const size_t programInfoLength = Length12(&section[10]);
    section.insert(section.begin() + kPmtHeaderBytes + programInfoLength,
                   programDescriptors.begin(), programDescriptors.end());
    PutLength12(&section[10], programInfoLength + programDescriptors.size());
    // The inserted bytes have moved the first stream: with an empty loop and 6 new bytes it starts
    // at 12 + 0 + 6 = 18. The section must contain at least one stream.
    const size_t stream = kPmtHeaderBytes + programInfoLength + programDescriptors.size();
    const size_t esInfoLength = Length12(&section[stream + 3]);
    section.insert(section.begin() + stream + 5 + esInfoLength, firstStreamDescriptors.begin(),
                   firstStreamDescriptors.end());
    PutLength12(&section[stream + 3], esInfoLength + firstStreamDescriptors.size());
    // section_length counts from behind its own field, 3 bytes in, and includes the CRC: 30 bytes
    // without CRC give 30 + 4 - 3 = 31. It has to be set before AppendCrc, since the CRC covers
    // it.
    PutLength12(&section[1], section.size() + kCrcBytes - 3);
    AppendCrc(section);
    return section;
}

} // namespace tavello::test
