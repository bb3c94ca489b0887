// UTF-8 decoding and conversion to UTF-16LE.
#include "runtime/sm_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct ConversionCase {
    const char *what;
    std::string text;
    // Counted in bytes, not in UTF-16 units: "abc" needs 6.
    uint32_t outSize;
    Bytes expected; // empty: the conversion fails with 0
};

TEST(Utf8ToUtf16, ConvertsValidTextAndRefusesMalformedOrOverflowingText) {
    // The surrogate pair row worked through: U+1F600 less 0x10000 is 0xF600; its upper ten bits
    // 0x3D give D83D and its lower ten 0x200 give DE00, each stored low byte first. An output that
    // fits exactly is enough, so no terminator is written.
    const std::vector<ConversionCase> cases = {
        {"ascii", "abc", 6, {'a', 0, 'b', 0, 'c', 0}},
        {"two-byte", "\xC3\xA9", 2, {0xE9, 0x00}},
        {"three-byte", "\xE2\x82\xAC", 2, {0xAC, 0x20}},
        {"surrogate pair", "\xF0\x9F\x98\x80", 4, {0x3D, 0xD8, 0x00, 0xDE}},
        {"highest code point", "\xF4\x8F\xBF\xBF", 4, {0xFF, 0xDB, 0xFF, 0xDF}},
        {"output one byte short", "abc", 5, {}},
        {"pair without room", "a\xF0\x9F\x98\x80", 5, {}},
        {"lone continuation", "\x80", 8, {}},
        {"continuation after text", "ab\xBF", 8, {}},
        {"above U+10FFFF", "\xF7\xBF\xBF\xBF", 8, {}},
        {"lead F5", "\xF5\x80\x80\x80", 8, {}},
        {"lead F8", "\xF8\x88\x80\x80\x80", 8, {}},
        {"overlong slash", "\xC0\xAF", 8, {}},
        {"overlong three-byte", "\xE0\x80\xAF", 8, {}},
        {"overlong four-byte", "\xF0\x8F\xBF\xBF", 8, {}},
        {"UTF-16 surrogate", "\xED\xA0\x80", 8, {}},
        {"cut by the terminator", "\xE2\x82", 8, {}},
        {"empty", "", 8, {}},
    };
    for (const ConversionCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Four guard bytes follow the output; the first of them must still be 0xAA after the call,
        // also when the conversion fails.
        Bytes out(c.outSize + 4, 0xAA);
        int written = SM_Utf8ToUtf16(c.text.c_str(), out.data(), c.outSize);
        // Must hold before the next line uses the result as an offset into the buffer.
        ASSERT_EQ(static_cast<int>(c.expected.size()), written);
        EXPECT_EQ(c.expected, Bytes(out.begin(), out.begin() + written));
        EXPECT_EQ(0xAA, out[c.outSize]) << "wrote past the output";
    }
}

// The length comes from the lead byte alone: C0 and F7 get 2 and 4 here although the conversion
// refuses the sequences they start. Overlong forms and the upper limit are therefore a matter for
// later checks.
TEST(Utf8Decode, SequenceLengthsAndCodePoints) {
    const std::vector<std::pair<uint8_t, int>> leads = {
        {0x00, 1}, {0x7F, 1}, {0x80, -1}, {0xBF, -1}, {0xC0, 2},  {0xDF, 2},
        {0xE0, 3}, {0xEF, 3}, {0xF0, 4},  {0xF7, 4},  {0xF8, -1}, {0xFF, -1}};
    for (auto [lead, length] : leads) {
        EXPECT_EQ(length, SM_Utf8SeqLen(lead)) << std::hex << int(lead);
    }

    uint32_t codePoint = 0;
    // 0x2 << 12, 0x02 << 6 and 0x2C together make 0x20AC.
    const uint8_t euro[] = {0xE2, 0x82, 0xAC, 0};
    EXPECT_EQ(3, SM_Utf8DecodeChar(euro, &codePoint));
    EXPECT_EQ(0x20ACu, codePoint);
    // 0x41 lacks the leading bits 10 of a continuation byte. The decoder reports failure as 0,
    // while SM_Utf8SeqLen uses -1.
    const uint8_t badContinuation[] = {0xE2, 0x41, 0xAC, 0};
    EXPECT_EQ(0, SM_Utf8DecodeChar(badContinuation, &codePoint));
    EXPECT_EQ(0, SM_Utf8DecodeChar(nullptr, &codePoint));
}

} // namespace
