// The channel-list file: layout, reading of foreign and damaged files, and a
// save that never loses the previous list.
#include "channel_file.h"
#include "channel_list_files.h"
#include "data_folder.h"
#include "epg_service_row.h"
#include "epg_tasks.h"
#include "runtime/sm.h"
#include "si/channel_list.h"
#include "stick/db/db_create.h"
#include "stored_file_notices.h"
#include "streamkit/si_table_builder.h"
#include "streamkit/ts_reader.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using namespace tavello::test;

dvb_service_t Service(uint16_t serviceId, const std::string &name, uint8_t valid = 1) {
    return ListedService(serviceId, name, valid);
}

// Gives each test a folder named after it and an empty original list. The list belongs to the
// process and not to the fixture, so what one test adds would otherwise be seen by the next.
class ChannelFile : public tavello::test::DataFolderTest {
protected:
    // The base class goes first because dataFolder() is used below, and SM_Init() comes before the
    // first call on the lists.
    void SetUp() override {
        DataFolderTest::SetUp();
        SM_Init();
        CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
        folder_ = std::string(dataFolder()) + "list-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
        fs::create_directories(folder_);
    }

    // folder_ ends with a slash, so the file name is simply appended; the channel calls get the
    // folder with that slash too.
    std::string file() const { return folder_ + CHANNEL_FILE_NAME; }
    int save() const { return CHANNEL_SaveServiceInfoToFile(folder_.data(), folder_.size()); }
    int load() const { return CHANNEL_GetAllServiceInfoFromFile(folder_.data(), folder_.size()); }
    void write(const Bytes &bytes) const { WriteBytes(file(), bytes); }
    // ASSERT_ macros need a function returning void. A failure here leaves only this helper, and
    // the calling test goes on.
    static void add(const dvb_service_t &service) {
        ASSERT_EQ(CHANNEL_UpdateServiceInfoToList(&service, SER_LIST_ORIGINAL), 0);
    }
    // The original list's names, valid or not, in list order.
    static std::vector<std::string> names() {
        std::vector<std::string> found;
        // Asks for ids 1 to 19 in network 8395 one after another, so the names come out by
        // ascending id, and a service outside that range or network is not seen. Tests that care
        // about position check it with CHANNEL_GetNextServiceInfoFromList.
        for (uint16_t id = 1; id < 20; ++id) {
            dvb_service_t out{};
            if (CHANNEL_ServiceInfoGetByServiceIdAndNetId(id, 8395, &out, SER_LIST_ORIGINAL) == 0) {
                found.emplace_back(reinterpret_cast<const char *>(out.m_pbServiceName),
                                   out.m_bSerNameLen);
            }
        }
        return found;
    }
    // A save writes to this name first; a finished or failed save must not leave it behind.
    bool temporaryLeft() const { return fs::exists(file() + ".tmp"); }

    std::string folder_;
};

// Reading it keeps the list; a list the user chose that has no services
// empties it.
TEST_F(ChannelFile, AnEmptyListWritesTheBareHeaderAndReadingItKeepsTheList) {
    ASSERT_EQ(save(), 0);
    EXPECT_EQ(tavello::streamkit::ReadFileBytes(file()), ListFileOf({}));
    add(Service(1, "Kept"));
    // Success is returned although nothing was taken from the file: an empty list is valid but
    // does not displace the one in use.
    EXPECT_EQ(load(), 0);
    EXPECT_EQ(names(), std::vector<std::string>{"Kept"});
    // The check accepts a null buffer of size 0 when the caller does not want the reason.
    EXPECT_EQ(CHANNEL_CheckServiceInfoFile(folder_.data(), folder_.size(), nullptr, 0), 0);
    // The same file, loaded as the user's choice, does clear the list.
    EXPECT_EQ(CHANNEL_LoadChosenServiceInfoFile(folder_.data(), folder_.size()), 0);
    EXPECT_TRUE(names().empty());
}

TEST_F(ChannelFile, EveryNodeIsWrittenAndReadBackByteForByteInOrder) {
    // The ids are out of order and one service is invalid, so a save that sorted the list or left
    // out invalid services would change the bytes.
    const std::vector<dvb_service_t> services = {Service(3, "Three"), Service(1, "One", 0),
                                                 Service(2, "Two")};
    for (const dvb_service_t &service : services) {
        add(service);
    }
    ASSERT_EQ(save(), 0);
    const Bytes bytes = tavello::streamkit::ReadFileBytes(file());
    // The file header takes 8 bytes; each service adds an 8-byte item header and a 288-byte
    // record.
    ASSERT_EQ(bytes.size(), 8 + 296 * services.size());
    EXPECT_EQ(bytes, ListFileOf({ServiceItem(services[0]), ServiceItem(services[1]),
                                 ServiceItem(services[2])}));
    // Emptied so that the second save can only write what the load brought in.
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    ASSERT_EQ(load(), 0);
    ASSERT_EQ(save(), 0);
    EXPECT_EQ(tavello::streamkit::ReadFileBytes(file()), bytes);
    EXPECT_FALSE(temporaryLeft());
}

TEST_F(ChannelFile, ReadingReplacesTheListAndTheLaterRecordOfAServiceWinsInPlace) {
    add(Service(9, "Old list"));
    // The item of type 5 is passed over without harm to its neighbours. The last item names
    // service 1 again and overwrites the first record instead of adding a third.
    write(ListFileOf({ServiceItem(Service(1, "First")), ServiceItem(Service(2, "Second")),
                      ListItem(5, Bytes(12, 0xAA)), ServiceItem(Service(1, "First again"))}));
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"First again", "Second"}));
    // names() goes by id, so the position needs its own check: service 1 is still at index 0.
    dvb_service_t first{};
    ASSERT_EQ(CHANNEL_GetNextServiceInfoFromList(&first, 0), 0);
    EXPECT_EQ(first.m_stService.m_dwServiceId, 1);
}

// A file that is not a whole channel list is never loaded in part: the
// list in use stays, the damage is reported and the file is left as it is.
TEST_F(ChannelFile, ADamagedFileIsRefusedReportedAndLeftAsItIs) {
    // 8 + 6 * 296 = 1784 bytes. Half of that is 892, which leaves 884 after the header: two whole
    // items and part of a third, hence "2 of 6".
    const Bytes six = ListFileOfServices({Service(1, "A"), Service(2, "B"), Service(3, "C"),
                                          Service(4, "D"), Service(5, "E"), Service(6, "F")});
    Bytes claimsMore = six;
    // Bytes 4 to 7 of the file hold the payload length. Set to 0xFFFFFFFF and divided by 296 they
    // give the 14510024 services of the message, so the claim has to be compared with the bytes
    // really present.
    std::fill(claimsMore.begin() + 4, claimsMore.begin() + 8, 0xFF);
    Bytes brokenItem = ListFileOf({ServiceItem(Service(1, "A")), ListItem(5, Bytes(12, 0))});
    // The second item starts at 8 + 296 = 304, the offset named in the message, and its length
    // field is 4 bytes further on. It now claims 40 bytes where 12 follow.
    brokenItem[8 + 296 + 4] = 40; // the second item reaches past the payload
    struct Case {
        const char *name;
        Bytes file;
        const char *damage;
    };
    const Case cases[] = {
        {"cut in the middle", Bytes(six.begin(), six.begin() + six.size() / 2),
         "cut short: holds 2 of 6 services"},
        {"header claims 4 GiB", claimsMore, "cut short: holds 6 of 14510024 services"},
        {"broken item", brokenItem, "a broken item at byte 304"},
        {"other format tag", ListFileOf({ServiceItem(Service(2, "New"))}, 7), "not a channel list"},
        {"shorter than a header", Bytes{1, 0, 0}, "shorter than its header"},
        {"empty", Bytes{}, "empty"},
    };
    // Added once for all cases: a single load that touched the list would also break the cases
    // after it.
    add(Service(9, "Kept"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new collector for each case, so the count of 2 covers just the two loads below, the
        // plain one and the chosen one, which treat damage alike.
        StoredFileNotices notices;
        write(c.file);
        EXPECT_EQ(load(), -1);
        EXPECT_EQ(CHANNEL_LoadChosenServiceInfoFile(folder_.data(), folder_.size()), -1);
        EXPECT_EQ(names(), std::vector<std::string>{"Kept"});
        EXPECT_EQ(tavello::streamkit::ReadFileBytes(file()), c.file);
        EXPECT_EQ(notices.count({"channel list " + file() + " is damaged (" + c.damage +
                                 "); the list in use stays"}),
                  2u)
            << ::testing::PrintToString(notices.lines());
        // The check returns the bare reason, the same words that the notice puts in brackets.
        char damage[128];
        EXPECT_EQ(
            CHANNEL_CheckServiceInfoFile(folder_.data(), folder_.size(), damage, sizeof(damage)),
            -1);
        EXPECT_STREQ(damage, c.damage);
    }
    // A missing file is not called damaged; it gets a message of its own, and again the list
    // stays.
    fs::remove(file());
    StoredFileNotices notices;
    EXPECT_EQ(load(), -1);
    EXPECT_EQ(notices.count({"channel list " + file() + " cannot be read"}), 1u);
    EXPECT_EQ(names(), std::vector<std::string>{"Kept"});
}

// A save into a folder whose file is no whole list (a list the start could
// not load, whose folder a new search is saved into) keeps that file under
// a dated name, byte for byte; a whole old list is simply replaced.
TEST_F(ChannelFile, ASaveKeepsADamagedFileAsideAndReplacesAWholeOne) {
    const Bytes six = ListFileOfServices({Service(1, "A"), Service(2, "B"), Service(3, "C"),
                                          Service(4, "D"), Service(5, "E"), Service(6, "F")});
    // A fixed formula instead of random numbers: the bytes are the same in every run, so the file
    // set aside can be compared with them.
    Bytes garbage(2000);
    for (size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<uint8_t>((i * 7919) >> 3);
    }
    const std::pair<const char *, Bytes> damaged[] = {
        {"cut", Bytes(six.begin(), six.begin() + six.size() / 2)},
        {"empty", Bytes{}},
        {"garbage", garbage},
    };
    add(Service(7, "Found"));
    for (const auto &[name, bytes] : damaged) {
        SCOPED_TRACE(name);
        // Each case starts with an empty folder; otherwise files kept by the case before would be
        // counted too.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        write(bytes);
        StoredFileNotices notices;
        // The damaged file does not make the save fail.
        ASSERT_EQ(save(), 0);
        std::vector<fs::path> kept;
        for (const auto &entry : fs::directory_iterator(folder_)) {
            // Only the start of the name is compared, because the rest depends on the time of the
            // save.
            if (entry.path().filename().string().rfind(CHANNEL_FILE_NAME ".damaged-", 0) == 0) {
                kept.push_back(entry.path());
            }
        }
        // Needed before kept.front() is used, and it also shows that one file is set aside, not
        // several.
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(tavello::streamkit::ReadFileBytes(kept.front().string()), bytes);
        EXPECT_EQ(tavello::streamkit::ReadFileBytes(file()),
                  ListFileOfServices({Service(7, "Found")}));
        EXPECT_EQ(notices.count({"channel list " + file() + " is damaged", "kept as"}), 1u)
            << ::testing::PrintToString(notices.lines());
    }

    fs::remove_all(folder_);
    fs::create_directories(folder_);
    write(six);
    StoredFileNotices notices;
    ASSERT_EQ(save(), 0);
    // A single entry means that there is neither a set-aside copy nor a temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1);
    EXPECT_EQ(notices.lines().size(), 0u);
}

TEST_F(ChannelFile, AServiceItemLongerThanARecordGivesItsFirst288Bytes) {
    const dvb_service_t service = Service(1, "Long");
    const auto *record = reinterpret_cast<const uint8_t *>(&service);
    Bytes data(record, record + sizeof(service));
    // The next item is looked for right after the record, inside the 12
    // further bytes of the long item.
    const Bytes longItem =
        ListItem(CHANNEL_ITEM_SERVICE, tavello::streamkit::Cat({data, ListItem(5, Bytes(4, 0))}));
    write(ListFileOf({longItem, ServiceItem(Service(2, "Next"))}));
    ASSERT_EQ(load(), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"Long", "Next"}));
}

TEST_F(ChannelFile, AFailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    add(Service(1, "Saved"));
    ASSERT_EQ(save(), 0);
    // The file with one service, which each failed save below has to leave untouched.
    const Bytes saved = tavello::streamkit::ReadFileBytes(file());
    add(Service(2, "Not saved"));
    add(Service(3, "Not saved either"));

    // The write fails: the file size limit stops it after 100 bytes.
    std::signal(SIGXFSZ, SIG_IGN);
    // The signal is ignored first because its default action ends the process; ignored, the write
    // returns an error instead. The list needs 8 + 3 * 296 = 896 bytes, well over the limit of
    // 100.
    rlimit original{};
    getrlimit(RLIMIT_FSIZE, &original);
    rlimit small = original;
    // Only the soft limit is lowered. The hard limit stays, so a process without special rights
    // can raise the soft one again.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = save();
    // The limit holds for the whole process, so it is restored before any check can write output
    // of its own. That is why the result is stored first.
    setrlimit(RLIMIT_FSIZE, &original);
    EXPECT_EQ(result, -1);
    EXPECT_EQ(tavello::streamkit::ReadFileBytes(file()), saved);
    EXPECT_FALSE(temporaryLeft());

    // The temporary file cannot be made (a folder of its name is in the way;
    // a read-only folder would not stop the root user).
    fs::create_directory(file() + ".tmp");
    EXPECT_EQ(save(), -1);
    EXPECT_EQ(tavello::streamkit::ReadFileBytes(file()), saved);
    // The obstacle is removed so that the last case fails for its own reason: a save does not
    // create a missing folder.
    fs::remove(file() + ".tmp");

    const std::string missing = folder_ + "missing/";
    EXPECT_EQ(CHANNEL_SaveServiceInfoToFile(missing.data(), missing.size()), -1);
    EXPECT_FALSE(fs::exists(missing));
}

TEST_F(ChannelFile, AFolderOf1008BytesFitsThePathAndOneOf1009DoesNot) {
    std::string folder = folder_;
    // Adds folder names of at most 200 characters, within the usual limit for one name, and
    // shortens the last to land on 1008. From 900, for example, it adds 107 letters and a slash.
    while (folder.size() < 1008) {
        folder += std::string(std::min<size_t>(200, 1008 - folder.size() - 1), 'd') + "/";
    }
    // Also catches a base folder that was longer than 1008 from the start, in which case the loop
    // adds nothing.
    ASSERT_EQ(folder.size(), 1008u);
    fs::create_directories(folder);
    add(Service(1, "Deep"));
    EXPECT_EQ(CHANNEL_SaveServiceInfoToFile(folder.data(), folder.size()), 0);
    EXPECT_EQ(CHANNEL_GetAllServiceInfoFromFile(folder.data(), folder.size()), 0);

    // One letter more in the last name makes 1009. The folder is really created, so the length
    // alone can be the reason for the refusal.
    std::string longer = folder.substr(0, folder.size() - 1) + "e/";
    fs::create_directories(longer);
    EXPECT_EQ(CHANNEL_SaveServiceInfoToFile(longer.data(), longer.size()), -1);
    EXPECT_EQ(CHANNEL_GetAllServiceInfoFromFile(longer.data(), longer.size()), -1);
    // A null folder is refused even with a length. In the next call a length kept in 16 bits would
    // turn into 0, so it must be tested at full width.
    EXPECT_EQ(CHANNEL_SaveServiceInfoToFile(nullptr, 10), -1);
    EXPECT_EQ(CHANNEL_SaveServiceInfoToFile(folder.data(), 0x10000), -1); // low 16 bits: 0
}

TEST_F(ChannelFile, ReadingWritesTheGuideRowOfEveryValidServiceWithItsBroadcastName) {
    // The tables and the initialised flag have to be in place before the load, since the guide
    // rows are written during it.
    ASSERT_EQ(DB_CreateAllTables(), 0);
    EPG_SetInitialised(1);
    // The length is given explicitly because the name contains a zero byte, where a plain C string
    // would end. For the same reason the checks below compare by length.
    const std::string name("\x14\x83\xEF\x00\x43", 5);
    write(ListFileOf({ServiceItem(Service(1, name)), ServiceItem(Service(2, "Invalid", 0))}));
    ASSERT_EQ(load(), 0);
    EPG_ServiceInfo_t info{};
    const EPG_ServiceId_t valid{1, 61958, 8395};
    ASSERT_EQ(EPG_GetSdtServiceInfo(&valid, &info), 0);
    ASSERT_EQ(info.m_bServiceNameLen, name.size());
    EXPECT_EQ(std::string(info.m_acServiceName, info.m_bServiceNameLen), name);
    // The invalid service is in the list but has no guide row, so the query answers -2.
    const EPG_ServiceId_t invalid{2, 61958, 8395};
    EXPECT_EQ(EPG_GetSdtServiceInfo(&invalid, &info), -2);
}

} // namespace
