// Paths of the files in the data folder.
#include "runtime/sm_datadir.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// A folder text of the given length, ending in "/"; it lives for the whole
// process, as the data folder's text must.
const char *folderOfLength(size_t length) {
    // Allocated once and not freed. Adding at the end of a deque does not move its elements, so
    // pointers returned earlier stay valid.
    static std::deque<std::string> &folders = *new std::deque<std::string>;
    // The two slashes count towards the length, so it must be at least 2; 512 gives 510 letters
    // between them.
    folders.push_back("/" + std::string(length - 2, 'd') + "/");
    return folders.back().c_str();
}

std::u16string asUtf16(const std::vector<uint16_t> &out) {
    std::u16string text;
    for (uint16_t unit : out) {
        if (unit == 0) {
            break;
        }
        text.push_back(static_cast<char16_t>(unit));
    }
    return text;
}

std::u16string widen(const std::string &ascii) {
    // Each byte becomes one UTF-16 unit, which is correct for ASCII input only.
    return std::u16string(ascii.begin(), ascii.end());
}

TEST(DataFilePath, NothingWithoutAFolderOrAName) {
    // Filled with 0xFFFF so that a zero found later must have been written by the call.
    std::vector<uint16_t> out(512, 0xFFFF);
    EXPECT_EQ(0, SM_GetDataFilePath("trace.log", out.data(), 1024));
    // Holds only while no folder has been set in this process, as a later null does not clear one.
    EXPECT_EQ(nullptr, SM_GetDataDirectory());
    EXPECT_EQ(std::vector<uint16_t>(512, 0), out);

    EXPECT_EQ(1, SM_SetDataDirectory("/data/"));
    // Null is accepted with result 1, yet the folder set before stays in force.
    EXPECT_EQ(1, SM_SetDataDirectory(nullptr));
    EXPECT_STREQ("/data/", SM_GetDataDirectory());
    EXPECT_EQ(0, SM_GetDataFilePath(nullptr, out.data(), 1024));
    EXPECT_EQ(0, SM_GetDataFilePath("trace.log", nullptr, 1024));
}

struct LengthCase {
    size_t folderLength;
    size_t nameLength;
    int result;
};

TEST(DataFilePath, FolderAndNameMustFitTheWorkBuffer) {
    const std::vector<LengthCase> cases = {
        {512, 9, 1},   // folder at its limit
        {513, 9, 0},   // folder too long
        {512, 511, 1}, // folder + name + terminator = 1024
        {512, 512, 0}, // one byte over
    };
    for (const LengthCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.folderLength << " + " << c.nameLength);
        const char *folder = folderOfLength(c.folderLength);
        SM_SetDataDirectory(folder);
        std::string name(c.nameLength, 'n');
        std::vector<uint16_t> out(SM_DATA_PATH_MAX, 0xFFFF);
        char utf8[SM_DATA_PATH_MAX];
        // This form takes its size in bytes, two per UTF-16 unit, while the UTF-8 form takes the
        // plain array size.
        ASSERT_EQ(c.result, SM_GetDataFilePath(name.c_str(), out.data(), out.size() * 2));
        ASSERT_EQ(c.result, SM_GetDataFilePathUtf8(name.c_str(), utf8, sizeof utf8));
        if (c.result == 1) {
            EXPECT_EQ(widen(folder + name), asUtf16(out));
            EXPECT_EQ(folder + name, utf8);
        }
    }
}

TEST(DataFilePath, OutputKeepsRoomForItsTerminator) {
    SM_SetDataDirectory("/d/");
    std::vector<uint16_t> out(8, 0xFFFF);
    // "/d/x" takes 8 bytes, the terminator 2 more.
    EXPECT_EQ(0, SM_GetDataFilePath("x", out.data(), 9));
    // The refused call clears exactly the 9 bytes it was given: four whole units and the low byte
    // of the fifth, which leaves 0xFF00 on a little-endian machine. The sixth unit is untouched.
    EXPECT_EQ((std::vector<uint16_t>{0, 0, 0, 0, 0xFF00, 0xFFFF}),
              std::vector<uint16_t>(out.begin(), out.begin() + 6));
    out.assign(8, 0xFFFF);
    EXPECT_EQ(1, SM_GetDataFilePath("x", out.data(), 10));
    EXPECT_EQ(u"/d/x", asUtf16(out));
    EXPECT_EQ(0, out[4]);

    // Four characters and the terminator fill the five bytes; "xy" would need six.
    char utf8[5];
    EXPECT_EQ(1, SM_GetDataFilePathUtf8("x", utf8, 5));
    EXPECT_STREQ("/d/x", utf8);
    EXPECT_EQ(0, SM_GetDataFilePathUtf8("xy", utf8, 5));
}

TEST(DataFilePath, MalformedNameLeavesNoPartialPath) {
    SM_SetDataDirectory("/d/");
    std::vector<uint16_t> out(16, 0xFFFF);
    // 0x80 is a UTF-8 continuation byte with no lead byte before it, so the conversion fails after
    // "bad", and the whole buffer must read zero.
    EXPECT_EQ(0, SM_GetDataFilePath("bad\x80", out.data(), 32));
    EXPECT_EQ(std::vector<uint16_t>(16, 0), out);
    EXPECT_EQ(1, SM_GetDataFilePath("caf\xC3\xA9", out.data(), 32));
    EXPECT_EQ(u"/d/caf\u00e9", asUtf16(out));
}

} // namespace
