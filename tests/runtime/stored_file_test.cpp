// Reports of stored files the receiver cannot use, and damaged files kept
// under a dated name.
#include "data_folder.h"
#include "stored_file_notices.h"
#include "trace_capture.h"

#include "runtime/sm_stored_file.h"
#include "runtime/sm_trace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using tavello::test::StoredFileNotices;
using tavello::test::TraceCapture;

TEST(StoredFileReport, IsTracedByDefaultAndReachesTheUserInterface) {
    // On by default, and not among the modules that the Common Interface
    // stack's start silences.
    EXPECT_GE(sm_trace_get_level(TRACE_MOD_STORED_FILE), 4);
    TraceCapture trace;
    StoredFileNotices notices;
    SM_ReportStoredFile("channel list %s is damaged (%s); using %s", "/a/", "cut short", "/b/");
    EXPECT_EQ(trace.lines(),
              std::vector<std::string>{"channel list /a/ is damaged (cut short); using /b/\r\n"});
    EXPECT_EQ(notices.lines(),
              std::vector<std::string>{"channel list /a/ is damaged (cut short); using /b/"});
}

TEST(StoredFileReport, ADamagedFileIsKeptUnderADatedNameNeverOverwritten) {
    const fs::path folder = tavello::test::InstallDataFolder();
    const std::string path = (folder / "store.bin").string();
    const std::regex dated(path + R"(\.damaged-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d(-\d+)?)");
    std::vector<std::string> moved;
    for (const char *contents : {"first", "second", "third"}) {
        std::ofstream(path) << contents;
        char to[1024];
        ASSERT_EQ(1, SM_MoveDamagedFileAside(path.c_str(), to, sizeof(to)));
        EXPECT_TRUE(std::regex_match(std::string(to), dated)) << to;
        EXPECT_FALSE(fs::exists(path));
        moved.emplace_back(to);
    }
    // Three moves within a few seconds: no copy took another's name.
    for (size_t i = 0; i < moved.size(); ++i) {
        std::ifstream in(moved[i]);
        std::string text;
        in >> text;
        EXPECT_EQ(text, (std::vector<std::string>{"first", "second", "third"}[i]));
    }
    char to[8];
    std::ofstream(path) << "x";
    EXPECT_EQ(0, SM_MoveDamagedFileAside(path.c_str(), to, sizeof(to))) << "no room for the name";
    EXPECT_TRUE(fs::exists(path));
    char room[1024];
    EXPECT_EQ(0, SM_MoveDamagedFileAside((folder / "missing").c_str(), room, sizeof(room)));
}

} // namespace
