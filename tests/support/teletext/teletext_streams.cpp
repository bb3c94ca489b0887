/*
 * Supplies teletext tests with input and with a reference decoding to compare against.
 * PesPacketsOf plays a transport stream file through the demultiplexer and gathers the PES packets
 * of one PID; RunTeletextOracle has ffmpeg decode a PID to SRT, which ParseCues turns into pages
 * of UTF-16 rows. The demultiplexer callback gets no context, so the destination is a global
 * pointer, and two PesPacketsOf calls must not overlap.
 */
#include "teletext_streams.h"

#include "runtime/sm_utf8.h"
#include "stick/link/demux.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include <unistd.h>

namespace tavello::test::teletext {

using namespace tavello::streamkit;
namespace {

constexpr size_t kOracleRows = 24;

std::mutex g_collectLock;
// Points at a local of PesPacketsOf while it runs; a delivery that finds null is dropped.
std::vector<Bytes> *g_collected = nullptr;

int Collect(int32_t /*handle*/, const uint8_t *data, uint32_t length) {
    std::lock_guard<std::mutex> lock(g_collectLock);
    if (g_collected != nullptr) {
        g_collected->emplace_back(data, data + length);
    }
    return 0;
}

std::u16string Utf16(const std::string &text) {
    std::u16string out;
    const auto *at = reinterpret_cast<const uint8_t *>(text.data());
    const auto *end = at + text.size();
    while (at < end) {
        uint32_t codePoint = 0;
        int length = SM_Utf8DecodeChar(at, &codePoint);
        // An undecodable byte, or the first byte of a sequence cut off by the end of the text,
        // becomes U+FFFD and decoding resumes at the next byte.
        if (length <= 0 || at + length > end) {
            out += u'\uFFFD';
            ++at;
            continue;
        }
        out += static_cast<char16_t>(codePoint);
        at += length;
    }
    return out;
}

std::string ReadText(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Run(const std::string &command) {
    return std::system((command + " >/dev/null 2>&1").c_str());
}

// The page number of a cue: the first three characters of its header line.
uint32_t CuePage(const std::u16string &header) {
    // Built digit by digit: 888 goes 8, 88, 888. A non-digit gives 0, which ParseCues takes as no
    // page and drops.
    uint32_t page = 0;
    for (size_t i = 0; i < 3 && i < header.size(); ++i) {
        if (header[i] < u'0' || header[i] > u'9') {
            return 0;
        }
        page = page * 10 + (header[i] - u'0');
    }
    return page;
}

// SRT cues: a number, the times, then the page's lines (CR LF each).
void ParseCues(const std::string &srt, OracleRun *run) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at <= srt.size()) {
        size_t end = srt.find('\n', at);
        if (end == std::string::npos) {
            end = srt.size();
        }
        std::string line = srt.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
        at = end + 1;
    }
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        // A cue is recognised by its times line, with i on the number line before it. One with
        // fewer than 24 lines left after the times is skipped, so the row reads stay in range.
        if (lines[i + 1].find(" --> ") == std::string::npos || i + 2 + kOracleRows > lines.size()) {
            continue;
        }
        OraclePage page;
        for (size_t row = 0; row < kOracleRows; ++row) {
            page.push_back(Utf16(lines[i + 2 + row]));
        }
        uint32_t number = CuePage(page[0]);
        if (number != 0) {
            run->pages[number].push_back(page);
        }
        // With the loop's own step this moves on 26 lines: number, times and 24 rows. A cue at 0
        // has rows 2 to 25, and the search resumes at 26.
        i += 1 + kOracleRows;
    }
}

} // namespace

std::string CapturePath(const std::string &relative) {
    std::string path = std::string(TAVELLO_TESTDATA) + "/streams/" + relative;
    return std::ifstream(path).good() ? path : std::string();
}

std::vector<Bytes> PesPacketsOf(const std::string &tsPath, uint16_t pid) {
    std::vector<Bytes> packets;
    {
        std::lock_guard<std::mutex> lock(g_collectLock);
        g_collected = &packets;
    }
    Demux_PesFilterRequest request{pid, 0, Collect};
    int32_t handle = DEMUX_INVALID_HANDLE;
    if (Filter_OpenPesFilter(&request, &handle) == 0) {
        for (const TsPacket &packet : ReadTsFile(tsPath)) {
            Demux_ProcessPacket(static_cast<uint32_t>(packet.size()), packet.data());
        }
        Filter_ClosePesFilter(handle);
    }
    // Cleared before returning, since packets leaves scope and a late delivery would write to a
    // dead vector.
    std::lock_guard<std::mutex> lock(g_collectLock);
    g_collected = nullptr;
    return packets;
}

bool HasTeletextOracle() {
    // The pipeline's status is grep's, so a missing ffmpeg also gives false.
    return Run("ffmpeg -hide_banner -decoders | grep -q libzvbi_teletextdec") == 0;
}

OracleRun RunTeletextOracle(const std::string &tsPath, uint16_t pid, const std::string &pages) {
    OracleRun run;
    // Test programs run at the same time and may decode the same PID: each
    // process has a folder of its own, removed when the oracle is done.
    const std::filesystem::path folder =
        std::filesystem::path(::testing::TempDir()) /
        ("teletext_oracle_" + std::to_string(getpid()) + "_" + std::to_string(pid));
    std::filesystem::create_directories(folder);
    const std::filesystem::path remuxed = folder / "tt.ts";
    const std::filesystem::path srt = folder / "out.srt";
    char pidText[16];
    std::snprintf(pidText, sizeof pidText, "0x%x", pid);
    // Remuxing leaves a file with the one PID, so the second command can take the first subtitle
    // stream. That command keeps the top row and blank rows, because ParseCues needs the header
    // and 24 lines per cue.
    if (Run("ffmpeg -y -i '" + tsPath + "' -map 0:i:" + pidText + " -c copy -f mpegts '" +
            remuxed.string() + "'") != 0) {
        run.error = "ffmpeg could not remux the PID";
    } else if (Run("ffmpeg -y -txt_format text -txt_page '" + pages +
                   "' -txt_chop_top 0 -txt_chop_spaces 0 -i '" + remuxed.string() +
                   "' -map 0:s:0 -c:s srt '" + srt.string() + "'") != 0) {
        run.error = "ffmpeg could not decode the teletext";
    } else {
        ParseCues(ReadText(srt), &run);
        run.ran = true;
    }
    // The error code overload reports a failed removal without throwing, so the result still
    // reaches the caller.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return run;
}

} // namespace tavello::test::teletext
