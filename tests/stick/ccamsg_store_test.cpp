// The message store "ccamsg.bin" and the task "ccamsg": a real data folder,
// the real task, and a stand-in of the user interface on the callbacks.
#include "ca_message_builder.h"
#include "data_folder.h"
#include "stored_file_notices.h"
#include "trace_capture.h"
#include "ui_test_controller.h"
#include "wait_until.h"

#include "ccamsg_store.h"
#include "ccamsg_store_file.h"
#include "runtime/event.h"
#include "runtime/sm_task.h"
#include "stick/app/ccamsg.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {

using namespace tavello::test;
namespace fs = std::filesystem;

// Both iterators work on the raw stream buffer, so no byte is skipped as white space. A file that
// cannot be opened gives an empty vector, just like an empty file.
std::vector<char> fileBytes(const std::string &path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(file), {});
}

// Truncates the file first, so a shorter content leaves no tail of the old one. The stream closes
// on return, so the bytes are in the file before the next line of a test runs the store.
void writeFile(const std::string &path, const void *bytes, size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char *>(bytes), static_cast<std::streamsize>(size));
}

// The fields not set here are zero, m_bIndex among them. CCAMSG_STATUS_NEW makes the message count
// as unread, and the CRC is what the store compares to refuse a second copy.
CaMsgInfo_t mail(uint32_t type, uint16_t crc) {
    CaMsgInfo_t message{};
    message.m_MotionType = 1;
    message.m_bStatus = CCAMSG_STATUS_NEW;
    message.m_wMsgType = type;
    message.m_wCrcValue = crc;
    return message;
}

// Returns 0 also when a message with this CRC is already held and nothing is stored, so a test
// that needs to know must count the messages.
int storeMail(uint32_t type, uint16_t crc) {
    const CaMsgInfo_t message = mail(type, crc);
    return CCAMsg_File_SaveOneMessage(&message);
}

// A failed read is reported by EXPECT and not ASSERT, because ASSERT can only be used in a
// function that returns void.
std::vector<CaMsgCrcEntry_t> crcList() {
    std::vector<CaMsgCrcEntry_t> entries(CCAMSG_CRC_ENTRIES);
    EXPECT_EQ(0, CCAMsg_File_GetCRC(entries.data(), CCAMSG_CRC_ENTRIES));
    return entries;
}

// The CRCs of the list from the oldest to the newest.
std::vector<uint16_t> crcsByAge() {
    std::vector<uint16_t> crcs(CCAMSG_CRC_ENTRIES);
    size_t used = 0;
    for (const CaMsgCrcEntry_t &entry : crcList()) {
        if (entry.m_bOrder != CCAMSG_CRC_FREE) {
            EXPECT_LT(entry.m_bOrder, CCAMSG_CRC_ENTRIES);
            // m_bOrder is the age rank, 0 for the oldest, and has nothing to do with the entry's
            // place in the list. Using it as the index sorts the CRCs; a rank out of range makes
            // at() throw.
            crcs.at(entry.m_bOrder) = entry.m_wCrc;
            ++used;
        }
    }
    // Cutting at the number of used entries relies on ranks without gaps: three entries must have
    // the ranks 0, 1 and 2. With a gap, a zero would show up in the result and the newest CRC
    // would be cut off.
    crcs.resize(used);
    return crcs;
}

// For the codes that write a count through the pointer. A refused call fails the test and gives 0.
uint32_t option(uint32_t code) {
    uint32_t value = 0;
    EXPECT_EQ(0, CCAMsg_File_Option(code, &value));
    return value;
}

// For the codes that read a message index through the pointer. The result is handed back
// unchecked, since some tests expect -1.
int applyTo(uint32_t code, uint32_t index) {
    return CCAMsg_File_Option(code, &index);
}

// The CRC is the last two bytes of a message, high byte first: 0x12 then 0x34 gives 0x1234. The
// message must have at least two bytes.
uint16_t crcOf(const CaBytes &message) {
    return static_cast<uint16_t>(message[message.size() - 2] << 8 | message.back());
}

class CaMessageStoreTest : public DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        SM_Init();
        EVENT_Init();
        // Installed before the task can start, so that an announcement made during the start, as
        // for unread mail, is not missed.
        ui_ = &UiTestController::install({EVENT_CHANNEL_FORCE_SCAN});
    }

    // The ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded.
    void start() { ASSERT_EQ(0, CCAMsg_Init()); }

    // Hands the message to the task, which works on it on its own. Tests have to wait for the
    // mail, event or trace line that follows before they check anything.
    void handOver(const CaBytes &message) {
        ASSERT_EQ(0, CCAMsg_SasDataProc(message.data(), static_cast<uint32_t>(message.size())));
    }

    std::string storePath() const { return dataFile("ccamsg.bin"); }

    UiTestController *ui_ = nullptr;
    TraceCapture trace_;
};

TEST_F(CaMessageStoreTest, FirstStartCreatesAnEmptyStore) {
    start();
    EXPECT_TRUE(trace_.contains("first use, create msgfile"));
    EXPECT_EQ(static_cast<uintmax_t>(CCAMSG_FILE_SIZE), fs::file_size(storePath()));
    for (const CaMsgCrcEntry_t &entry : crcList()) {
        EXPECT_EQ(CCAMSG_CRC_FREE, entry.m_bOrder);
        EXPECT_EQ(0, entry.m_wCrc);
    }
    EXPECT_EQ(0u, option(MSG_OPT_GET_MSG_CNT_ALL));
    CaMsgInfo_t next;
    // Filled with a pattern so that the zeros checked below can only come from the call, which
    // clears the message even when it finds none and returns -1.
    std::memset(&next, 0x55, sizeof(next));
    EXPECT_EQ(-1, CCAMsg_GetNextMessage(CCAMSG_CLASS_FORCED, &next));
    EXPECT_EQ(0u, next.m_MotionType);
    EXPECT_EQ(0, next.m_bMsgData[100]);
    // The store is written under this temporary name first; none may stay behind after a
    // successful write.
    EXPECT_FALSE(fs::exists(dataFile("ccamsg.bin.tmp")));
}

// The damaged files kept beside the store, and their contents.
std::vector<std::vector<char>> keptCopies(const std::string &folder) {
    std::vector<std::vector<char>> copies;
    for (const auto &entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind("ccamsg.bin.damaged-", 0) == 0) {
            copies.push_back(fileBytes(entry.path().string()));
            // Each copy is removed once read, so the next case starts without any and can expect
            // exactly its own.
            fs::remove(entry.path());
        }
    }
    return copies;
}

// A store cut short, extended or of the right size with contents the store
// never holds is kept under a dated name (its intact slots are not lost),
// reported, and replaced by a fresh store; a sound store is used as it is.
TEST_F(CaMessageStoreTest, ADamagedStoreIsKeptAsideAndStartedAfresh) {
    tavello::ccamsg::StoreImage sound = tavello::ccamsg::freshStoreImage();
    ASSERT_TRUE(tavello::ccamsg::storeMessage(sound, mail(2, 0x1234)));
    ASSERT_TRUE(tavello::ccamsg::recordCrc(sound, 0x1234));
    const auto *bytes = reinterpret_cast<const char *>(&sound);
    const std::vector<char> whole(bytes, bytes + sizeof(sound));
    std::vector<char> noise(sizeof(sound));
    uint32_t seed = 19;
    for (char &byte : noise) {
        // A fixed seed gives the same noise in each run. The unsigned product wraps as intended,
        // and the byte is taken from bit 16 upwards because the low bits of such a generator
        // repeat after a few steps.
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<char>(seed >> 16);
    }
    std::vector<char> outOfOrder = whole;
    // The index is the message's age among at most ten, so 12 cannot occur. The size and the other
    // bytes stay right, which leaves the age check as the one to find it.
    reinterpret_cast<tavello::ccamsg::StoreImage *>(outOfOrder.data())->slots[0].m_bIndex = 12;
    struct Case {
        const char *name;
        std::vector<char> file;
        const char *damage; // null: sound
    };
    // The damage texts carry the sizes: the extended file has 100 bytes more than a whole store of
    // 8352, hence 8452.
    const Case cases[] = {
        {"cut", std::vector<char>(whole.begin(), whole.begin() + 3000), "3000 bytes instead"},
        {"extended",
         [&] {
             std::vector<char> longer = whole;
             longer.resize(whole.size() + 100);
             return longer;
         }(),
         "8452 bytes instead"},
        {"noise", noise, "bytes where the store keeps zeros"},
        {"age order", outOfOrder, "age order"},
        {"sound", whole, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count of one notice below does not include those of
        // earlier cases.
        StoredFileNotices notices;
        writeFile(storePath(), c.file.data(), c.file.size());
        bool newNormal = false;
        // Replacing a damaged store counts as success, so 0 is expected in each case. The flag
        // tells whether unread normal mail was found: true for the sound store with its new
        // message of type 2, false for a fresh one.
        ASSERT_EQ(0, tavello::ccamsg::initStoreFile(&newNormal));
        EXPECT_EQ(static_cast<uintmax_t>(CCAMSG_FILE_SIZE), fs::file_size(storePath()));
        if (c.damage == nullptr) {
            EXPECT_TRUE(newNormal);
            EXPECT_TRUE(notices.lines().empty());
            EXPECT_TRUE(keptCopies(dataFolder()).empty());
            EXPECT_EQ(1u, option(MSG_OPT_GET_MSG_CNT_ALL));
            continue;
        }
        EXPECT_FALSE(newNormal);
        EXPECT_EQ(
            1u, notices.count({"CA message store " + storePath(), "is damaged", c.damage,
                               "kept as " + storePath() + ".damaged-", "a fresh store is started"}))
            << ::testing::PrintToString(notices.lines());
        // Compares the whole list, which proves both that there is one copy and that it holds the
        // damaged file byte for byte.
        EXPECT_EQ(keptCopies(dataFolder()), std::vector<std::vector<char>>{c.file});
        EXPECT_EQ(0u, option(MSG_OPT_GET_MSG_CNT_ALL));
        for (const CaMsgCrcEntry_t &entry : crcList()) {
            EXPECT_EQ(CCAMSG_CRC_FREE, entry.m_bOrder);
        }
    }
}

// A store damaged while the program runs is not read or written; it stays
// as it is for the next start to put aside.
TEST_F(CaMessageStoreTest, AStoreDamagedWhileRunningIsNotWorkedOn) {
    start();
    tavello::ccamsg::StoreImage image = tavello::ccamsg::freshStoreImage();
    // One byte set where the store keeps zeros. The size is still right, so a check of the size
    // alone would let this file through.
    image.gap[7] = 1;
    writeFile(storePath(), &image, sizeof(image));
    uint32_t count = 0;
    EXPECT_EQ(-1, CCAMsg_File_Option(MSG_OPT_GET_MSG_CNT_ALL, &count));
    EXPECT_EQ(-1, CCAMsg_File_SaveCRC(0x1111));
    // Even erasing everything is refused, although it needs nothing from the old contents;
    // otherwise the damaged file would be overwritten and lost.
    EXPECT_EQ(-1, CCAMsg_File_Option(MSG_OPT_ERASE_ALL, nullptr));
    const auto *bytes = reinterpret_cast<const char *>(&image);
    EXPECT_EQ(fileBytes(storePath()), std::vector<char>(bytes, bytes + sizeof(image)));
}

TEST_F(CaMessageStoreTest, UnreadMailAtStartIsAnnounced) {
    tavello::ccamsg::StoreImage image = tavello::ccamsg::freshStoreImage();
    // The message sits in slot 3 but has index 0, so it is the oldest one. The slots before it are
    // free and must not end the search for unread mail.
    image.slots[3] = mail(2, 0x1234);
    writeFile(storePath(), &image, sizeof(image));
    start();
    ASSERT_TRUE(ui_->waitForMails(1));
    // The announcement is not the mail itself: motion type 1 says that unread normal mail exists,
    // and the message type is 0 although the stored one has 2.
    EXPECT_EQ(1u, ui_->mails()[0].m_MotionType);
    EXPECT_EQ(0u, ui_->mails()[0].m_wMsgType);
}

TEST_F(CaMessageStoreTest, TheCrcListKeepsTheNewest40) {
    start();
    // One CRC more than the list holds. The 41st takes entry 0 from the oldest and gets rank 39,
    // while the others move down by one, so CRC 2 in entry 1 goes from rank 1 to 0.
    for (uint16_t crc = 1; crc <= 41; ++crc) {
        ASSERT_EQ(0, CCAMsg_File_SaveCRC(crc));
    }
    const auto entries = crcList();
    EXPECT_EQ(39, entries[0].m_bOrder);
    EXPECT_EQ(41, entries[0].m_wCrc);
    EXPECT_EQ(0, entries[1].m_bOrder);
    EXPECT_EQ(2, entries[1].m_wCrc);
    // A repeated CRC returns 0 like a saved one; only the trace line and the unchanged list tell
    // the difference.
    ASSERT_EQ(0, CCAMsg_File_SaveCRC(41));
    EXPECT_TRUE(trace_.contains("same crc, do not save."));
    EXPECT_EQ(entries.front().m_wCrc, crcList().front().m_wCrc);

    ASSERT_EQ(0, CCAMsg_File_Option(MSG_OPT_ERASE_CRC, nullptr));
    EXPECT_TRUE(crcsByAge().empty());
}

TEST_F(CaMessageStoreTest, MailIsReadMarkedAndErasedInAgeOrder) {
    start();
    ASSERT_EQ(0, storeMail(0, 0xA)); // index 0, normal
    ASSERT_EQ(0, storeMail(1, 0xB)); // index 1, forced
    ASSERT_EQ(0, storeMail(2, 0xC)); // index 2, normal
    ASSERT_EQ(0, storeMail(4, 0xC)); // same CRC: not stored
    EXPECT_EQ(3u, option(MSG_OPT_GET_MSG_CNT_ALL));
    EXPECT_EQ(1u, option(MSG_OPT_GET_MSG_CNT_FORCED_NOT_READ));

    CaMsgInfo_t next{};
    ASSERT_EQ(0, CCAMsg_GetNextMessage(CCAMSG_CLASS_NORMAL, &next));
    EXPECT_EQ(0xA, next.m_wCrcValue);
    ASSERT_EQ(0, CCAMsg_GetNextMessage(CCAMSG_CLASS_FORCED, &next));
    EXPECT_EQ(0xB, next.m_wCrcValue);

    // With index 0 read, the next normal mail is the one at index 2; the unread forced one at
    // index 1 is passed over because it is of the other class.
    ASSERT_EQ(0, applyTo(MSG_OPT_SET_MSG_READ, 0));
    ASSERT_EQ(0, CCAMsg_GetNextMessage(CCAMSG_CLASS_NORMAL, &next));
    EXPECT_EQ(0xC, next.m_wCrcValue);
    ASSERT_EQ(0, applyTo(MSG_OPT_ERASE_ONE_MSG, 1)); // the forced one
    ASSERT_EQ(0, CCAMsg_File_GetMessage(&next, 1));  // the younger one moved down
    EXPECT_EQ(0xC, next.m_wCrcValue);
    // Two messages are left, at 0 and 1, so index 2 is empty. Index 10 lies beyond the ten places
    // and is refused in the same way.
    EXPECT_EQ(-1, CCAMsg_File_GetMessage(&next, 2));
    EXPECT_EQ(-1, CCAMsg_File_GetMessage(&next, 10));
    // Up to here one normal mail has stayed unread, so there was no change to announce.
    EXPECT_TRUE(ui_->mails().empty());

    ASSERT_EQ(0, applyTo(MSG_OPT_SET_MSG_READ, 1)); // no unread normal mail left
    ASSERT_TRUE(ui_->waitForMails(1));
    EXPECT_EQ(0u, ui_->mails()[0].m_MotionType);
    // This message was marked a moment ago; marking it again is an error and not a silent success.
    EXPECT_EQ(-1, applyTo(MSG_OPT_SET_MSG_READ, 1));
    EXPECT_TRUE(trace_.contains("_msgFile_setMsgRead failed!Value:0x1"));
    EXPECT_EQ(-1, applyTo(MSG_OPT_ERASE_ONE_MSG, 7));

    ASSERT_EQ(0, CCAMsg_File_Option(MSG_OPT_ERASE_ALL, nullptr));
    EXPECT_EQ(0u, option(MSG_OPT_GET_MSG_CNT_ALL));
}

TEST_F(CaMessageStoreTest, AnEleventhMessageReplacesTheOldest) {
    start();
    // Message 11 finds ten places taken and pushes out CRC 1. The rest move down, so index 0 holds
    // CRC 2 and index 9 holds CRC 11.
    for (uint16_t crc = 1; crc <= 11; ++crc) {
        ASSERT_EQ(0, storeMail(2, crc));
    }
    EXPECT_EQ(10u, option(MSG_OPT_GET_MSG_CNT_ALL));
    CaMsgInfo_t message{};
    ASSERT_EQ(0, CCAMsg_File_GetMessage(&message, 0));
    EXPECT_EQ(2, message.m_wCrcValue);
    ASSERT_EQ(0, CCAMsg_File_GetMessage(&message, 9));
    EXPECT_EQ(11, message.m_wCrcValue);
}

TEST_F(CaMessageStoreTest, OptionsRefuseMissingValuesAndIgnoreUnknownCodes) {
    start();
    const char *lines[] = {"MSG_OPT_GET_MSG_CNT_ALL param invalid!",
                           "MSG_OPT_GET_MSG_CNT_FORCED_NOT_READ param invalid!",
                           "MSG_OPT_SET_MSG_READ param invalid!",
                           "MSG_OPT_ERASE_ONE_MSG param invalid!"};
    // The loop counter serves as option code and as index of the expected line, so the lines must
    // stay in the order of the codes 0 to 3.
    for (uint32_t code = 0; code < 4; ++code) {
        EXPECT_EQ(-1, CCAMsg_File_Option(code, nullptr));
        EXPECT_TRUE(trace_.contains(lines[code]));
    }
    // An unknown code is only traced and returns 0, even without a value.
    EXPECT_EQ(0, CCAMsg_File_Option(9, nullptr));
    EXPECT_TRUE(trace_.contains("CCAMsg_File_Option Param error, or not support yet!"));
}

TEST_F(CaMessageStoreTest, TheTaskShowsFingerprintsAndRecordsTheirCrcOnce) {
    start();
    const CaBytes hello = fingerprint("HELLO");
    handOver(hello);
    handOver(hello);
    handOver(
        caMessage(kAttributedDisplay, displayBody(kFingerprintOptionsMessage, 0, 0, false,
                                                  optionsEntry({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))));
    handOver(fingerprint("NEXT"));
    handOver(rescanRequest(2));
    handOver(rescanRequest(3));
    ASSERT_TRUE(ui_->waitForMails(3));
    ASSERT_TRUE(ui_->waitForEvents(EVENT_CHANNEL_FORCE_SCAN));
    const auto mails = ui_->mails();
    EXPECT_EQ(3u, mails.size());
    // The repeated HELLO is shown a second time, so the second mail has its CRC too, but the CRC
    // list gains nothing from it.
    EXPECT_EQ(crcOf(hello), mails[1].m_wCrcValue);
    EXPECT_EQ(1, mails[2].m_stFpOption[0]);
    EXPECT_EQ(10, mails[2].m_stFpOption[9]);
    EXPECT_EQ(3u, crcsByAge().size()); // HELLO, the options, NEXT
    // Waiting for this line shows that the request of type 3 has been handled. Only then is a
    // count of one forced scan, from type 2, final.
    EXPECT_TRUE(trace_.waitFor("invalid recovery Type:3"));
    EXPECT_EQ(1u, ui_->count(EVENT_CHANNEL_FORCE_SCAN));
}

// The task records CRCs while the user interface reads, marks and erases
// mail: every update survives and the file is whole at every moment.
TEST_F(CaMessageStoreTest, TheTaskAndTheUserInterfaceShareTheStore) {
    start();
    std::vector<CaBytes> fingerprints;
    std::set<uint16_t> crcs;
    for (int n = 0; fingerprints.size() < 60; ++n) {
        CaBytes message = fingerprint("FP " + std::to_string(n));
        // Different texts can have the same 16-bit CRC. Such a message would not be recorded
        // again, and the expected list below would be wrong, so it is left out.
        if (crcs.insert(crcOf(message)).second) {
            fingerprints.push_back(message);
        }
    }
    std::atomic<bool> fileWhole{true};
    std::thread userInterface([&] {
        for (uint16_t crc = 1; crc <= 30; ++crc) {
            storeMail(2, crc);
            // Aims at the newest message, at most index 9. After the erase at CRC 7 six are left,
            // so CRC 8 lands at index 6 while 7 is marked, and the call fails. CRCs 8 to 10 stay
            // unread this way until newer mail pushes them out.
            applyTo(MSG_OPT_SET_MSG_READ, std::min<uint32_t>(crc - 1, 9));
            if (crc % 7 == 0) {
                applyTo(MSG_OPT_ERASE_ONE_MSG, 0);
            }
            // Looks at the file while the other thread may be writing. A store rewritten in place
            // would at times be seen too short.
            if (fs::file_size(storePath()) != CCAMSG_FILE_SIZE) {
                fileWhole = false;
            }
        }
    });
    for (const CaBytes &message : fingerprints) {
        handOver(message);
    }
    userInterface.join();
    ASSERT_TRUE(ui_->waitForMails(fingerprints.size() + 1, std::chrono::seconds(20)));
    EXPECT_TRUE(fileWhole);
    EXPECT_EQ(static_cast<uintmax_t>(CCAMSG_FILE_SIZE), fs::file_size(storePath()));

    std::vector<uint16_t> newest;
    // Of the 60 fingerprints the last 40 must remain, those at 20 to 59. They are in the order of
    // handing over, oldest first, as crcsByAge() returns them.
    for (size_t i = fingerprints.size() - CCAMSG_CRC_ENTRIES; i < fingerprints.size(); ++i) {
        newest.push_back(crcOf(fingerprints[i]));
    }
    ASSERT_TRUE(
        WaitUntil("the newest fingerprints' CRCs, by age", [&] { return crcsByAge() == newest; }));
    // CRCs 21 to 30 are left, each of them marked read, so no unread normal mail may be found
    // either.
    EXPECT_EQ(10u, option(MSG_OPT_GET_MSG_CNT_ALL));
    CaMsgInfo_t next{};
    EXPECT_EQ(-1, CCAMsg_GetNextMessage(CCAMSG_CLASS_NORMAL, &next));
}

// A write that cannot replace the store fails and leaves it as it was. The
// temporary name is taken by a folder too, as the folder's permissions do
// not bind a privileged user.
TEST_F(CaMessageStoreTest, AFailedWriteLeavesThePreviousStoreWhole) {
    start();
    ASSERT_EQ(0, CCAMsg_File_SaveCRC(0x1111));
    const std::vector<char> before = fileBytes(storePath());
    fs::create_directory(dataFile("ccamsg.bin.tmp"));
    ASSERT_EQ(0, chmod(dataFolder(), 0555));
    EXPECT_EQ(-1, CCAMsg_File_SaveCRC(0x2222));
    EXPECT_EQ(-1, CCAMsg_File_Option(MSG_OPT_ERASE_ALL_MSG, nullptr));
    // The permissions come back first, since nothing can be removed from a folder that is not
    // writable.
    chmod(dataFolder(), 0755);
    fs::remove(dataFile("ccamsg.bin.tmp"));
    EXPECT_EQ(before, fileBytes(storePath()));
    // Succeeds once the obstacle is gone: an earlier failure does not block later writes.
    EXPECT_EQ(0, CCAMsg_File_SaveCRC(0x2222));
}

} // namespace
