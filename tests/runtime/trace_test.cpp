// Trace facility: level filter, line and dump limits, the trace log.
#include "data_folder.h"
#include "trace_capture.h"

#include "runtime/sm_datadir.h"
#include "runtime/sm_trace.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using tavello::test::TraceCapture;
using Lines = std::vector<std::string>;

// Binary mode keeps "\r\n" as two bytes, which the exact comparisons of the log rely on. A file
// that cannot be opened gives an empty string, not an error.
std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The start values can only be seen while nothing in the process has set a level, so the reads
// come first, before any call that changes one.
TEST(TraceLevels, StartValuesAndSettingALevel) {
    EXPECT_EQ(4, sm_trace_get_level(0));
    EXPECT_EQ(4, sm_trace_get_level(25));
    EXPECT_EQ(0, sm_trace_get_level(26));
    EXPECT_EQ(0, sm_trace_get_level(39));

    TraceCapture capture;
    // 40 is refused with -1 and 39 is accepted, so valid ids end at 39. Both set calls write a
    // line of their own; the refused read of level 40 writes none, which is why two lines are
    // expected and not three.
    EXPECT_EQ(-1, sm_trace_set_level(40, 8));
    EXPECT_EQ(0, sm_trace_set_level(39, 8));
    EXPECT_EQ(8, sm_trace_get_level(39));
    EXPECT_EQ(-1, sm_trace_get_level(40));
    EXPECT_EQ(capture.lines(), (Lines{"sm_trace_set_level() - trace_mod_id=40 is invalid\r\n",
                                      "sm_trace_set_level() - set_trace, mod=39, level=8\r\n"}));
}

using Printer = void (*)(uint32_t module, const char *format, ...);

// One row of the filter table. lineLevel has to repeat the level built into print, because the
// same row also drives sm_trace_print, which takes the level as an argument.
struct FilterCase {
    int32_t moduleLevel;
    Printer print;
    int32_t lineLevel;
    bool written;
};

// A line passes when its level is not above the module's: with the module at 4, a level 4 line is
// written and a level 6 line is dropped. Each row checks the fixed-level printer and the general
// one together.
TEST(TraceFilter, LineIsWrittenOnlyWhenTheModuleLevelReachesIt) {
    const FilterCase cases[] = {
        {4, sm_trace_l8, 8, false}, {8, sm_trace_l8, 8, true},    {4, sm_trace_l4, 4, true},
        {0, sm_trace_l2, 2, false}, {2, sm_trace_l2, 2, true},    {4, sm_trace_l6, 6, false},
        {6, sm_trace_l6, 6, true},  {8, sm_trace_l10, 10, false}, {10, sm_trace_l10, 10, true},
    };
    const uint32_t module = TRACE_MOD_TUNER;
    for (const FilterCase &c : cases) {
        // The level is set before the capture starts because sm_trace_set_level writes a line
        // itself, which would otherwise be among the captured ones.
        sm_trace_set_level(module, c.moduleLevel);
        TraceCapture capture;
        c.print(module, "probe %d\n", c.lineLevel);
        sm_trace_print(module, c.lineLevel, "general %d\n", c.lineLevel);
        // Stays empty for a filtered row, so the comparison also proves that nothing at all was
        // written.
        Lines expected;
        if (c.written) {
            expected = {"probe " + std::to_string(c.lineLevel) + "\n",
                        "general " + std::to_string(c.lineLevel) + "\n"};
        }
        EXPECT_EQ(capture.lines(), expected)
            << "module level " << c.moduleLevel << ", line level " << c.lineLevel;
    }

    TraceCapture capture;
    // Level 0 would pass for a module of any level from 0 up, so only the check of the module id
    // can hold these two calls back. Unlike the set call, they drop the output without a message.
    sm_trace_print(SM_TRACE_MODULES, 0, "no such module\n");
    sm_trace_hexdump(SM_TRACE_MODULES, 0, reinterpret_cast<const uint8_t *>("ab"), 2, "dump");
    EXPECT_TRUE(capture.lines().empty());
}

// The cut applies to the levelled printer and to the unfiltered sm_trace_write alike. The first
// call needs module 0 at level 4 or higher.
TEST(TraceLimits, LongLineIsCutAt4095Characters) {
    TraceCapture capture;
    const std::string text(5000, 'x');
    sm_trace_l4(0, "%s", text.c_str());
    sm_trace_write("%s", text.c_str());
    EXPECT_EQ(capture.lines(), (Lines{text.substr(0, 4095), text.substr(0, 4095)}));
}

TEST(TraceLimits, HexDumpLines) {
    TraceCapture capture;
    const uint8_t small[] = {0x00, 0x1f, 0xa0, 0xff};
    sm_hexdump(small, sizeof small, "pmt %d", 7);
    // A dump is two lines: the formatted title with the byte count in brackets, then each byte as
    // two upper-case hex digits and a space.
    EXPECT_EQ(capture.lines(), (Lines{"pmt 7[4] ", "00 1F A0 FF \n"}));

    capture.clear();
    // Two limits meet here. The dump is first clipped from 3000 to 2730 bytes, which at three
    // characters each would be 8190 characters; the line limit then cuts that to 4095, the text of
    // 1365 bytes.
    std::vector<uint8_t> big(3000);
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<uint8_t>(i);
    }
    sm_trace_hexdump(0, 4, big.data(), static_cast<uint32_t>(big.size()), "big");
    Lines lines = capture.lines();
    // Stops the test here if the count is wrong, since the checks below index the lines.
    ASSERT_EQ(3u, lines.size());
    EXPECT_EQ("Not support bytes(2730) to be printed out;", lines[0]);
    EXPECT_EQ("big[2730] ", lines[1]);
    EXPECT_EQ(4095u, lines[2].size());
    EXPECT_EQ("00 01 02 ", lines[2].substr(0, 9));

    capture.clear();
    // Level 6 is above module 0's level of 4, so this dump leaves no trace. The null pointer in
    // the next call makes the length count as 0 whatever was passed, giving a title with [0] and
    // an empty byte line.
    sm_trace_hexdump(0, 6, big.data(), 4, "below the level");
    sm_hexdump(nullptr, 5, "none");
    EXPECT_EQ(capture.lines(), (Lines{"none[0] ", "\n"}));
}

TEST(TraceLog, AssertLineIgnoresLevels) {
    // With each module at 0 the levelled printers are silent, so the assert line can only appear
    // by going round the filter. The capture starts afterwards to leave out the lines of these set
    // calls.
    for (uint32_t module = 0; module < SM_TRACE_MODULES; ++module) {
        sm_trace_set_level(module, 0);
    }
    TraceCapture capture;
    sm_trace_assert("Src\\modules\\ciresource\\dt", 57);
    EXPECT_EQ(capture.lines(), (Lines{"ASSERT:Src\\modules\\ciresource\\dt 57\r\n"}));
}

// Starts at 0, so the value 1 checked later shows that the hook really ran.
std::atomic<int> lastHookKind{0};

void recordHookKind(int kind, const char *) {
    lastHookKind = kind;
}

TEST(TraceLog, CreatedAtTheFirstLineAfterTheFolderIsSet) {
    // The data folder is state of the whole process. Once one is installed, the path that writes
    // without a log can no longer be reached, so the test stops at once.
    ASSERT_EQ(nullptr, SM_GetDataDirectory()) << "this test needs a process without data folder";
    testing::internal::CaptureStdout();
    {
        // The line goes to the capture and to standard output at the same time. The inner block
        // ends the capture before the test installs a hook of its own.
        TraceCapture capture;
        sm_trace_write("before the folder %d\r\n", 1);
        EXPECT_EQ(capture.lines(), (Lines{"before the folder 1\r\n"}));
    }
    EXPECT_EQ("before the folder 1\r\n", testing::internal::GetCapturedStdout());

    tavello::test::InstallDataFolder();
    const std::string log = tavello::test::DataFilePath("trace.log");
    // Installing the folder does not create the log; the next written line does.
    EXPECT_FALSE(std::filesystem::exists(log));

    sm_trace_set_hook(recordHookKind);
    sm_trace_write("first line\r\n");
    sm_trace_set_hook(nullptr);
    EXPECT_EQ(1, lastHookKind);
    // The file is read while the process still runs, so a line must have reached it by the time
    // the write call returns. A hook does not replace the log: both get the line.
    EXPECT_EQ("first line\r\n", readFile(log));
    sm_trace_write("second line\n");
    EXPECT_EQ("first line\r\nsecond line\n", readFile(log));
}

// Many threads race for the first write, the moment the log is created. The count at the end is
// exact, 8 * 100 = 800, so the log must hold no lines from elsewhere.
TEST(TraceLog, FirstLinesOfManyThreadsAllReachTheLog) {
    tavello::test::InstallDataFolder();
    constexpr int kThreads = 8;
    constexpr int kLinesPerThread = 100;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is shared by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            ++ready;
            // Spins until all eight threads have counted themselves in, so that their first writes
            // fall as close together as possible.
            while (ready < kThreads) {
            }
            for (int i = 0; i < kLinesPerThread; ++i) {
                sm_trace_write("thread %d line %d\n", t, i);
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    std::istringstream log(readFile(tavello::test::DataFilePath("trace.log")));
    int count = 0;
    for (std::string line; std::getline(log, line);) {
        // Finds the prefix only at position 0, so a line that starts in the middle of another one
        // is noticed; a lost or joined line shows in the count.
        EXPECT_EQ(0u, line.rfind("thread ", 0)) << line;
        ++count;
    }
    EXPECT_EQ(kThreads * kLinesPerThread, count);
}

} // namespace
