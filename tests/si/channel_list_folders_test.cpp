// The list loaded at start: the newest saved folder that holds a readable
// list wins; newer folders without one are reported and left as they are.
#include "channel_list_files.h"
#include "data_folder.h"
#include "stored_file_notices.h"

#include "channel_file.h"
#include "runtime/sm.h"
#include "si/channel_list_folders.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tavello::test;

// Gives each test its own parent folder, so that the search for the newest list sees only the
// folders this test made.
class ChannelListFolders : public DataFolderTest {
protected:
    // The base class sets up the data folder first, since lists_ is built from its path.
    void SetUp() override {
        DataFolderTest::SetUp();
        SM_Init();
        lists_ = std::string(dataFolder()) + "ChannelList-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::create_directories(lists_);
    }

    // A saved folder with the files given by name.
    std::string folder(const std::string &name, const std::map<std::string, Bytes> &files) {
        // The path is returned with its trailing slash, the form in which the search returns a
        // folder and the notices name it.
        const std::string path = lists_ + name + "/";
        fs::create_directories(path);
        for (const auto &[file, bytes] : files) {
            WriteBytes(path + file, bytes);
        }
        return path;
    }

    std::string chosen() const {
        char out[1024];
        // The returned length must match the terminated text. This holds when nothing is chosen
        // too: the result is 0 and the buffer has to contain an empty string.
        const uint32_t length =
            CHANNEL_FindNewestReadableListFolder(lists_.c_str(), out, sizeof(out));
        EXPECT_EQ(length, std::string(out).size());
        return std::string(out, length);
    }

    std::string lists_;
};

TEST_F(ChannelListFolders, TheNewestReadableListWinsAndNewerBrokenFoldersAreLeftAsTheyAre) {
    const Bytes older = ListFileOfServices({ListedService(1, "Old")});
    const Bytes good = ListFileOfServices({ListedService(1, "One"), ListedService(2, "Two")});
    // Repeatable filler, so the file can be compared byte for byte after the search.
    Bytes noise(5000);
    for (size_t i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<uint8_t>(i * 7919 >> 3);
    }
    // The five folders are made from oldest to newest. The search has to pass over the three
    // newest and stop at the second; the first, though readable, must neither win nor be
    // mentioned.
    folder("2026-12-01_10-00-00", {{CHANNEL_FILE_NAME, older}});
    const std::string lastGood = folder("2026-12-02_10-00-00", {{CHANNEL_FILE_NAME, good}});
    // A save killed while it wrote; a file of random bytes; a folder made
    // for a save that never started.
    const std::string killed =
        folder("2026-12-03_10-00-00",
               {{CHANNEL_FILE_NAME ".tmp", Bytes(good.begin(), good.begin() + 100)}});
    const std::string random = folder("2026-12-04_10-00-00", {{CHANNEL_FILE_NAME, noise}});
    const std::string empty = folder("2026-12-05_10-00-00", {});
    StoredFileNotices notices;
    EXPECT_EQ(chosen(), lastGood);
    // Each notice ends by naming the folder finally used, so it can only be completed once the
    // search has found one. The trailing underscore avoids the keyword.
    const std::string using_ = "; left as it is, using " + lastGood;
    EXPECT_EQ(notices.count({"channel list folder " + killed + " holds no list (only " +
                             CHANNEL_FILE_NAME ".tmp, a save that did not finish)" + using_}),
              1u);
    EXPECT_EQ(notices.count({"channel list " + random + CHANNEL_FILE_NAME +
                             " is damaged (not a channel list)" + using_}),
              1u);
    EXPECT_EQ(notices.count({"channel list folder " + empty + " holds no list" + using_}), 1u);
    // Three folders passed over, three notices: the older good list adds none.
    EXPECT_EQ(notices.lines().size(), 3u) << ::testing::PrintToString(notices.lines());
    // The search only reads: it neither deletes nor renames what it passes over.
    EXPECT_EQ(tavello::streamkit::ReadFileBytes(random + CHANNEL_FILE_NAME), noise);
    EXPECT_TRUE(fs::exists(killed + CHANNEL_FILE_NAME ".tmp"));
    EXPECT_TRUE(fs::exists(empty));
}

TEST_F(ChannelListFolders, NoReadableListChoosesNothingAndSaysSo) {
    StoredFileNotices notices;
    // An empty parent folder is the normal state before the first save, so the empty result comes
    // without a notice.
    EXPECT_EQ(chosen(), "");
    EXPECT_TRUE(notices.lines().empty()) << "no folder at all is not a damage";
    const Bytes good = ListFileOfServices({ListedService(1, "One")});
    // One service makes a file of 8 + 296 = 304 bytes. With the last byte gone not one whole item
    // is left, hence "0 of 1".
    const std::string cut =
        folder("2026-12-02_10-00-00", {{CHANNEL_FILE_NAME, Bytes(good.begin(), good.end() - 1)}});
    EXPECT_EQ(chosen(), "");
    EXPECT_EQ(notices.count({"channel list " + cut + CHANNEL_FILE_NAME +
                             " is damaged (cut short: holds 0 of 1 services); left as it is, "
                             "no older list can be read"}),
              1u)
        << ::testing::PrintToString(notices.lines());
    // A parent folder that does not exist gives the same 0 as one without lists.
    const std::string missing = lists_ + "none/";
    char out[8];
    EXPECT_EQ(CHANNEL_FindNewestReadableListFolder(missing.c_str(), out, sizeof(out)), 0u);
    // Now a readable list exists, so the 8-byte buffer is the only reason left for 0. A path that
    // does not fit is refused, not cut short.
    folder("2026-12-01_10-00-00", {{CHANNEL_FILE_NAME, good}});
    EXPECT_EQ(CHANNEL_FindNewestReadableListFolder(lists_.c_str(), out, sizeof(out)), 0u)
        << "the folder text does not fit";
}

} // namespace
