// The headless receiver's stored data as a user meets it: a guide database
// found damaged at start is reported, put aside and filled again from the
// broadcast; and the receiver killed (SIGKILL) at random moments inside a
// channel-list save and while the guide is written starts again with the
// last good list and a sound guide database. A test hook
// (TAVELLO_TEST_SAVE_PAUSE_MS) holds each save between its written
// temporary file and the rename, so that the kills land inside saves.
#include "demo_band_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <poll.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace tavello::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kSaveKills = 10;
constexpr int kGuideKills = 10;
constexpr int kSavePauseMs = 1500;

// tavello-rx as a child process whose output is read line by line.
class RxProcess {
public:
    RxProcess(const std::vector<std::string> &environment, const std::vector<std::string> &args) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> words = {TAVELLO_RX_PROGRAM};
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char *> argv;
        for (std::string &word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        std::vector<std::string> env = environment;
        for (char **entry = environ; *entry != nullptr; ++entry) {
            env.emplace_back(*entry);
        }
        std::vector<char *> envp;
        for (std::string &entry : env) {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        if (posix_spawn(&pid_, TAVELLO_RX_PROGRAM, &actions, nullptr, argv.data(), envp.data()) !=
            0) {
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        output_ = out[0];
    }
    ~RxProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            close(output_);
        }
    }
    RxProcess(const RxProcess &) = delete;
    RxProcess &operator=(const RxProcess &) = delete;

    bool started() const { return pid_ > 0; }
    // Reads until a line contains text; false when the process ended or the
    // time ran out first.
    bool waitForLine(const std::string &text, std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        size_t from = 0;
        while (Clock::now() < end) {
            for (size_t at; (at = text_.find('\n', from)) != std::string::npos; from = at + 1) {
                if (text_.substr(from, at - from).find(text) != std::string::npos) {
                    text_.erase(0, at + 1);
                    return true;
                }
            }
            if (!readSome(end)) {
                return false;
            }
        }
        return false;
    }
    // Reads all it prints until it ends; its exit status.
    int finish(std::chrono::milliseconds timeout) {
        const auto end = Clock::now() + timeout;
        while (Clock::now() < end && readSome(end)) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void killNow() {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    const std::string &text() const { return all_; }

private:
    bool readSome(Clock::time_point end) {
        pollfd wait{output_, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (poll(&wait, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) {
            return Clock::now() < end;
        }
        char buffer[4096];
        const ssize_t got = read(output_, buffer, sizeof(buffer));
        if (got <= 0) {
            return false;
        }
        text_.append(buffer, static_cast<size_t>(got));
        all_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    pid_t pid_ = -1;
    int output_ = -1;
    std::string text_;
    std::string all_;
};

class RxStoredData : public DemoBandTest {
protected:
    void SetUp() override {
        DemoBandTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        data_ = (fs::path(folder_) / "data").string();
        fs::create_directories(data_);
        stick_ = "TAVELLO_VIRTUAL_STICK=" + (fs::path(folder_) / "stick.json").string();
    }

    std::vector<std::string> args(std::vector<std::string> commands) const {
        commands.insert(commands.begin(), {"--data", data_});
        return commands;
    }

    // What the next start lists, as the line "services N".
    std::string listedAtStart(std::string *all) {
        RxProcess rx({stick_}, args({"list"}));
        EXPECT_TRUE(rx.started());
        EXPECT_EQ(0, rx.finish(60s)) << rx.text();
        *all = rx.text();
        const size_t at = rx.text().find("services ");
        return at == std::string::npos ? "" : rx.text().substr(at, rx.text().find('\n', at) - at);
    }

    std::string database() const { return data_ + "/SqliteDateBase/TavelloTVTS.db"; }

    // The list folders a kill cut short (no list, only what the save had
    // written beside it), each with the bytes of what it holds.
    std::map<std::string, std::string> cutFolders() const {
        std::map<std::string, std::string> cut;
        for (const fs::directory_entry &folder :
             fs::directory_iterator(fs::path(data_) / "ChannelList")) {
            if (!fs::exists(folder.path() / "channellist.txt")) {
                std::ifstream written(folder.path() / "channellist.txt.tmp", std::ios::binary);
                cut[folder.path().string()].assign(std::istreambuf_iterator<char>(written),
                                                   std::istreambuf_iterator<char>());
            }
        }
        return cut;
    }

    std::string quickCheck() const {
        const std::string db = database();
        if (!fs::exists(db)) {
            return "ok";
        }
        std::string out = CommandOutput("sqlite3 '" + db + "' 'PRAGMA quick_check;' 2>&1");
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }

    std::string data_;
    std::string stick_;
};

TEST_F(RxStoredData, ADamagedGuideDatabaseIsReportedPutAsideAndFilledAgain) {
    RxProcess scan({stick_}, args({"scan"}));
    ASSERT_EQ(0, scan.finish(600s)) << scan.text();
    // The damage is the file alone: a write-ahead log the scan left behind
    // (its last guide write still open as it ended) belongs to the old
    // file, and would lay its pages over the noise.
    fs::remove(database() + "-wal");
    fs::remove(database() + "-shm");
    std::ofstream noise(database(), std::ios::binary | std::ios::trunc);
    for (uint32_t i = 0, value = 19; i < 65536; ++i) {
        value = value * 1103515245u + 12345u;
        noise.put(static_cast<char>(value >> 16));
    }
    noise.close();

    RxProcess rx({stick_}, args({"zap", "1", "guide"}));
    ASSERT_EQ(0, rx.finish(300s)) << rx.text();
    const std::string &out = rx.text();
    EXPECT_NE(std::string::npos, out.find("guide database " + database() +
                                          " is damaged (file is not a database); "
                                          "kept as " +
                                          database() + ".damaged-"))
        << out;
    EXPECT_EQ("ok", quickCheck());
    // The schedule of the played multiplex is in the fresh file.
    size_t events = 0;
    for (size_t at = out.find("guide 1 day "); at != std::string::npos;
         at = out.find("guide 1 day ", at + 1)) {
        const size_t count = out.find(" events ", at);
        events += std::stoul(out.substr(count + 8));
    }
    EXPECT_GT(events, 0u) << out;
}

TEST_F(RxStoredData, EveryStartAfterAKillListsTheLastGoodListAndTheGuideIsSound) {
    // Its save held as in the rounds below: the scan ends only once its
    // list is saved.
    RxProcess first({stick_, "TAVELLO_TEST_SAVE_PAUSE_MS=" + std::to_string(kSavePauseMs)},
                    args({"scan"}));
    ASSERT_EQ(0, first.finish(600s)) << first.text();
    std::string startText;
    const std::string good = listedAtStart(&startText);
    ASSERT_NE("", good) << startText;
    ASSERT_NE("services 0", good) << startText;

    std::mt19937 random(::testing::UnitTest::GetInstance()->random_seed());
    int sound = 0;
    std::map<std::string, std::string> cutSaves; // folders whose save a kill cut short
    for (int round = 0; round < kSaveKills + kGuideKills; ++round) {
        const bool inSave = round < kSaveKills;
        SCOPED_TRACE((inSave ? "kill inside a save, round " : "kill in guide writes, round ") +
                     std::to_string(round));
        std::vector<std::string> environment = {stick_};
        if (inSave) {
            environment.push_back("TAVELLO_TEST_SAVE_PAUSE_MS=" + std::to_string(kSavePauseMs));
        }
        RxProcess rx(environment, args(inSave ? std::vector<std::string>{"scan"}
                                              : std::vector<std::string>{"zap", "1", "guide"}));
        ASSERT_TRUE(rx.started());
        // The tool names the new folder right before the save into it; the
        // switch's answer comes right before the schedule is written.
        const std::string from = inSave ? "saving channel list" : "event 10";
        ASSERT_TRUE(rx.waitForLine(from, 600s)) << rx.text();
        const int windowMs = inSave ? kSavePauseMs + 500 : 8000;
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(0, windowMs)(random)));
        rx.killNow();

        std::string all;
        const std::string listed = listedAtStart(&all);
        const std::string check = quickCheck();
        EXPECT_EQ(good, listed) << all;
        EXPECT_EQ("ok", check);
        sound += listed == good && check == "ok";
        // A kill after the save ended leaves a newer good list, and the
        // start reports the folders cut short only while they are newer
        // than that: they are looked at on the disk.
        const std::map<std::string, std::string> cut = cutFolders();
        for (const auto &[folder, held] : cutSaves) {
            const auto now = cut.find(folder);
            EXPECT_TRUE(now != cut.end() && now->second == held)
                << "the folder cut short " << folder << " was changed or removed";
        }
        cutSaves = cut;
    }
    std::printf("kills: %d (%zu inside a save, leaving its folder without a list), starts "
                "that listed the last good list with a sound guide: %d\n",
                kSaveKills + kGuideKills, cutSaves.size(), sound);
}

} // namespace
} // namespace tavello::test
