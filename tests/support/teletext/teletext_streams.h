// Real teletext for tests: the PES packets of one PID of a capture, taken
// through the program's own demultiplexer, and the pages FFmpeg's libzvbi
// teletext decoder makes of the same PID.
#ifndef TAVELLO_TESTS_SUPPORT_TELETEXT_TELETEXT_STREAMS_H
#define TAVELLO_TESTS_SUPPORT_TELETEXT_TELETEXT_STREAMS_H

#include "streamkit/section_builder.h"

#include <map>
#include <string>
#include <vector>

namespace tavello::test::teletext {

using namespace tavello::streamkit;

// Where the captures lie; empty when the folder is missing.
std::string CapturePath(const std::string &relative);

// The PES packets of the PID, in stream order.
std::vector<Bytes> PesPacketsOf(const std::string &tsPath, uint16_t pid);

// One page as the oracle shows it: 24 lines of at least 40 characters.
using OraclePage = std::vector<std::u16string>;

struct OracleRun {
    bool ran = false;
    std::string error;
    // Every version of each page, in the order the decoder finished them.
    std::map<uint32_t, std::vector<OraclePage>> pages;
};

// Remuxes the PID alone, then decodes the pages (a list of numbers, or "*")
// as 24 lines of 40 columns of text.
OracleRun RunTeletextOracle(const std::string &tsPath, uint16_t pid, const std::string &pages);

// Whether the ffmpeg program with its libzvbi teletext decoder is there.
bool HasTeletextOracle();

} // namespace tavello::test::teletext

#endif
