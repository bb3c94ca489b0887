// The program and the receiver tool started on a damaged virtual stick
// configuration: each ends by itself at once with one line on stderr that
// names the file, the key and what is wrong, instead of waiting for a
// stick that never comes (2 x 20 s, then "no stick ready").
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// The bound of the wait for the process's end; `timeout` ends it there. The
// receiver waited 2 x 20 s for a stick on such a file; what the program
// needs now is its own start, which under the sanitizers on a loaded
// machine takes seconds.
constexpr int kEndWithinSeconds = 30;
constexpr int kTimedOut = 124;

struct ProgramEnd {
    int status;
    std::string errors;
    double seconds;
};

class BrokenStickConfig : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ =
            fs::path(::testing::TempDir()) / ("stick-config-process-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        for (const char *sub : {"home", "config", "data", "runtime", "tmp"}) {
            fs::create_directories(folder_ / sub);
        }
        fs::permissions(folder_ / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Write(const std::string &name, const std::string &json) const {
        const fs::path path = folder_ / name;
        std::ofstream(path) << json;
        return path.string();
    }

    // Runs the program in an account of its own, without a display, on
    // the configuration; its exit status, what it wrote on stderr and how
    // long it ran.
    ProgramEnd Run(const std::string &program, const std::string &arguments,
                   const std::string &config) const {
        const fs::path errors = folder_ / "stderr.txt";
        const std::string account = folder_.string();
        const std::string command =
            "cd '" + account + "/tmp' && env HOME='" + account + "/home' XDG_CONFIG_HOME='" +
            account + "/config' XDG_DATA_HOME='" + account + "/data' XDG_RUNTIME_DIR='" + account +
            "/runtime' TMPDIR='" + account + "/tmp' QT_QPA_PLATFORM=offscreen " +
            "TAVELLO_VIRTUAL_STICK='" + config + "' timeout -k 5 " +
            std::to_string(kEndWithinSeconds) + " '" + program + "' " + arguments +
            " >/dev/null 2>'" + errors.string() + "'";
        const auto started = std::chrono::steady_clock::now();
        const int result = std::system(command.c_str());
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        std::ifstream in(errors);
        return {WIFEXITED(result) ? WEXITSTATUS(result) : -1,
                std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                took.count()};
    }

    fs::path folder_;
};

TEST_F(BrokenStickConfig, ProgramAndReceiverToolEndAtOnceNamingFileAndKey) {
    struct Case {
        const char *what;
        std::string config;
        std::string line;
    };
    const std::string unknownAction =
        Write("unknown-action.json",
              R"({"multiplexes": [], "faults": [{"after_ms": 1000, "do": "jump"}]})");
    const std::string hugeTime = Write("huge-time.json", R"({"reset_ms": 1e20})");
    const std::string missing = (folder_ / "missing.json").string();
    const Case cases[] = {
        {"unknown action", unknownAction,
         unknownAction + ": faults[0].do: unknown action \"jump\""},
        {"time out of range", hugeTime, hugeTime + ": reset_ms: 1e+20 is out of range"},
        {"missing file", missing, missing + ": cannot be read"},
    };
    struct Program {
        const char *path;
        std::string arguments;
        const char *name;
    };
    const Program programs[] = {{TAVELLO_PLAYER_PROGRAM, "", "tavello-tv-player"},
                                {TAVELLO_RX_PROGRAM,
                                 "--data '" + (folder_ / "data" / "rx").string() + "' scan",
                                 "tavello-rx"}};
    for (const auto &[program, arguments, name] : programs) {
        for (const Case &c : cases) {
            const ProgramEnd end = Run(program, arguments, c.config);
            const std::string context = std::string(name) + ", " + c.what + ": " + end.errors;
            EXPECT_NE(kTimedOut, end.status)
                << context << " (still running after " << kEndWithinSeconds << " s)";
            EXPECT_NE(0, end.status) << context;
            EXPECT_EQ(0u, end.errors.find(std::string(name) + ": " + c.line)) << context;
            EXPECT_EQ(end.errors.size() - 1, end.errors.find('\n')) << "one line: " << context;
            std::printf("%s, %s: ended with %d after %.2f s\n", name, c.what, end.status,
                        end.seconds);
        }
    }
}

} // namespace
