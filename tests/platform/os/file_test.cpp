/*
 * Checks opening files by UTF-16 path and the conversion to UTF-8 on its own. The path tests work
 * in a fresh temporary folder that the fixture makes before each test and removes with its
 * contents afterwards. The helpers return zero-terminated vectors, and the pointer passed on is
 * valid only while its vector lives.
 */
#include "osal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<uint16_t> utf16(std::initializer_list<uint16_t> units) {
    std::vector<uint16_t> text(units);
    text.push_back(0);
    return text;
}

std::vector<uint16_t> utf16FromAscii(const std::string &ascii) {
    // Widening char by char is right for ASCII only; the bytes of a longer UTF-8 sequence would
    // each become a unit of their own.
    std::vector<uint16_t> text(ascii.begin(), ascii.end());
    text.push_back(0);
    return text;
}

class FOpenWTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this has to be a writable array, and it
        // names the folder only after the call.
        char pattern[] = "/tmp/osal-file-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    // The folder, then the given units, as one zero-terminated UTF-16 path.
    std::vector<uint16_t> pathWith(std::initializer_list<uint16_t> name) {
        std::vector<uint16_t> path = utf16FromAscii(folder_ + "/");
        // Left in, the terminator of the folder part would end the path before the name.
        path.pop_back();
        path.insert(path.end(), name);
        path.push_back(0);
        return path;
    }

    std::string folder_;
};

TEST_F(FOpenWTest, NonAsciiNameRoundTripsThroughTheFileSystem) {
    // "Grüße-€-😀" with U+1F600 as a surrogate pair.
    auto path = pathWith({'G', 'r', 0xFC, 0xDF, 'e', '-', 0x20AC, '-', 0xD83D, 0xDE00});
    FILE *written = OSAL_FOpenW(path.data(), "wb");
    ASSERT_NE(nullptr, written);
    fputs("payload", written);
    fclose(written);

    // The expected name is spelled in UTF-8 bytes, so it does not depend on the conversion under
    // test: 0x20AC is E2 82 AC, and the pair D83D DE00 is F0 9F 98 80.
    EXPECT_TRUE(fs::exists(fs::u8path(folder_ + "/Gr\xC3\xBC\xC3\x9F"
                                                "e-\xE2\x82\xAC-\xF0\x9F\x98\x80")));
    FILE *read = OSAL_FOpenW(path.data(), "rb");
    ASSERT_NE(nullptr, read);
    char text[16] = {};
    EXPECT_EQ(7u, fread(text, 1, sizeof text, read));
    fclose(read);
    EXPECT_STREQ("payload", text);
}

TEST_F(FOpenWTest, LoneSurrogateOrMissingFileGivesNull) {
    // A high surrogate followed by a letter, a low one alone and a high one at the end. Mode "wb"
    // would create a file, so the empty folder shows that each was refused before that.
    EXPECT_EQ(nullptr, OSAL_FOpenW(pathWith({'a', 0xD83D, 'b'}).data(), "wb"));
    EXPECT_EQ(nullptr, OSAL_FOpenW(pathWith({0xDE00}).data(), "wb"));
    EXPECT_EQ(nullptr, OSAL_FOpenW(pathWith({'a', 0xD83D}).data(), "wb"));
    EXPECT_TRUE(fs::is_empty(folder_));
    EXPECT_EQ(nullptr, OSAL_FOpenW(pathWith({'n', 'o', 'n', 'e'}).data(), "rb"));
    EXPECT_EQ(nullptr, OSAL_FOpenW(nullptr, "rb"));
}

TEST(Utf16ToUtf8Test, ConvertsAndRefusesAnOutputWithoutRoomForTheTerminator) {
    auto text = utf16({'a', 0xE9, 0xD83D, 0xDE00}); // 1 + 2 + 4 bytes
    char out[8];
    EXPECT_EQ(7, OSAL_Utf16ToUtf8(text.data(), out, sizeof out));
    EXPECT_STREQ("a\xC3\xA9\xF0\x9F\x98\x80", out);
    // The result counts 7 bytes without the zero, which needs an eighth. An empty text fits into
    // one byte and gives 0.
    EXPECT_EQ(-1, OSAL_Utf16ToUtf8(text.data(), out, 7));
    EXPECT_EQ(0, OSAL_Utf16ToUtf8(utf16({}).data(), out, 1));
}

} // namespace
