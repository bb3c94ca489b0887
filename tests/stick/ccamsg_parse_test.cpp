// Checking and parsing conditional-access messages, without the task.
#include "ca_message_builder.h"
#include "trace_capture.h"

#include "ccamsg_parse.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tavello::test;
using tavello::ccamsg::CCAMsg_Parse;
using tavello::ccamsg::crc16Arc;
using tavello::ccamsg::defaultOptionBlock;
using tavello::ccamsg::OptionBlock;
using Kind = tavello::ccamsg::ParseOutcome::Kind;

// The option block goes in and out: an options message changes it, and a fingerprint copies it
// into its record.
tavello::ccamsg::ParseOutcome parse(const CaBytes &message, OptionBlock &options) {
    return CCAMsg_Parse(message.data(), static_cast<uint32_t>(message.size()), options);
}

// Starts from a fresh default block on each call, so no message can influence a later one through
// its options.
tavello::ccamsg::ParseOutcome parse(const CaBytes &message) {
    OptionBlock options = defaultOptionBlock();
    return parse(message, options);
}

// Copies as many bytes as the record holds, so the block must be at least as long as m_stFpOption.
OptionBlock optionBlockOf(const CaMsgInfo_t &record) {
    OptionBlock block;
    std::copy(std::begin(record.m_stFpOption), std::end(record.m_stFpOption), block.begin());
    return block;
}

TEST(CaMessageParseTest, Crc16ArcOfTheCheckString) {
    const std::string check = "123456789";
    // 0xBB3D is the published check value of CRC-16/ARC for these nine digits.
    EXPECT_EQ(0xBB3D, crc16Arc(reinterpret_cast<const uint8_t *>(check.data()), check.size()));
}

TEST(CaMessageParseTest, AFingerprintFillsOneRecord) {
    // The second byte, 0x0B, counts the 11 bytes between the two header bytes and the CRC: type 2,
    // duration 0x000A, one byte of display bits, data length 0x0005 and the five letters. With
    // header and CRC that makes 15 bytes.
    const CaBytes message = {0x40, 0x0B, 0x02, 0x00, 0x0A, 0x00, 0x00, 0x05,
                             0x48, 0x45, 0x4C, 0x4C, 0x4F, 0xB7, 0x2F};
    const auto outcome = parse(message);
    ASSERT_EQ(Kind::Fingerprint, outcome.kind);
    EXPECT_TRUE(outcome.recordCrc);
    EXPECT_EQ(0xB72F, outcome.crc);
    const CaMsgInfo_t &record = outcome.record;
    EXPECT_EQ(CCAMSG_TYPE_FINGERPRINT, record.m_wMsgType);
    EXPECT_EQ(10, record.m_wDuration);
    EXPECT_EQ(5, record.m_wDataLen);
    // Reading the data as a C string also checks that a zero follows the five letters.
    EXPECT_EQ("HELLO", std::string(reinterpret_cast<const char *>(record.m_bMsgData)));
    EXPECT_EQ(0xB72F, record.m_wCrcValue);
    EXPECT_EQ(1u, record.m_MotionType);
    EXPECT_EQ(CCAMSG_STATUS_NEW, record.m_bStatus);
    EXPECT_EQ(defaultOptionBlock(), optionBlockOf(record));
    // Spells out the default block, since the comparison before it would still hold if the default
    // itself changed.
    EXPECT_EQ((OptionBlock{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0}),
              optionBlockOf(record));
}

TEST(CaMessageParseTest, DisplayBitsAndFingerprintType) {
    // Flashing, banner and coverage 63 (100 %), fingerprint type set.
    const auto outcome = parse(
        caMessage(kAttributedDisplay, displayBody(kFingerprintMessage, 300, 0xFF, true, {'A'})));
    ASSERT_EQ(Kind::Fingerprint, outcome.kind);
    // 300 is 0x012C, so both bytes of the duration must be read.
    EXPECT_EQ(300, outcome.record.m_wDuration);
    EXPECT_EQ(1, outcome.record.m_bFlashing);
    EXPECT_EQ(1, outcome.record.m_bBanner);
    EXPECT_EQ(100, outcome.record.m_bCoverage);
    EXPECT_EQ(1, outcome.record.m_bFingerPrintType);
}

TEST(CaMessageParseTest, MalformedMessagesAreDropped) {
    struct Case {
        const char *name;
        CaBytes message;
        const char *line;
    };
    CaBytes badCrc = fingerprint("HELLO");
    // One flipped bit in the stored CRC is enough for the message to be refused.
    badCrc.back() ^= 0x01;
    CaBytes pastLength = fingerprint("HELLO"); // data length 6, five bytes held
    // Byte 7 is the low byte of the data length. In the table below the header and the old CRC are
    // cut off and the body is wrapped anew, so that the length check refuses it and not the CRC.
    pastLength[7] = 6;
    // All 600 bytes are really there, so the message is refused for the size of its data and not
    // because some is missing.
    const CaBytes body600 = displayBody(kFingerprintMessage, 1, 0, false, CaBytes(600, 'x'));
    CaBytes lengthMismatch = fingerprint("HELLO");
    // One byte too many: the size received no longer agrees with the length in the header.
    lengthMismatch.push_back(0);
    const Case cases[] = {
        {"changed CRC byte", badCrc, "CRC Fail"},
        {"data length 600", caMessage(kAttributedDisplay, body600), "length of message invalid"},
        {"data past wMsgLength",
         caMessage(kAttributedDisplay, CaBytes(pastLength.begin() + 2, pastLength.end() - 2)),
         "invalid length"},
        {"three bytes", {0x40, 0x00, 0x00}, "invalid length"},
        {"received length differs", lengthMismatch, "invalid length"},
        {"destination 2", caMessage(2, {0x00, 0x00}), "not proc msgType:2"},
        {"display header cut", caMessage(kAttributedDisplay, {0x02, 0x00, 0x0A, 0x00, 0x00}),
         "invalid length"},
        {"unknown display type", caMessage(kAttributedDisplay, displayBody(4, 1, 0, false, {1})),
         "unknown message type: 0x4"},
        {"data length 0", caMessage(kAttributedDisplay, displayBody(2, 1, 0, false, {})),
         "length of message invalid"},
        {"decoder control of one byte", caMessage(kDecoderControl, {0x50}), "invalid length"},
        {"recovery type 3", rescanRequest(3), "invalid recovery Type:3"},
        {"decoder message type 4", caMessage(kDecoderControl, {0x40, 0x20}), "invalid msg Type:4"},
    };
    for (const Case &c : cases) {
        // A new capture for each case, so that a line traced by an earlier case cannot satisfy
        // this one. Several cases expect the same text.
        TraceCapture trace;
        const auto outcome = parse(c.message);
        EXPECT_EQ(Kind::Dropped, outcome.kind) << c.name;
        EXPECT_FALSE(outcome.recordCrc) << c.name;
        EXPECT_TRUE(trace.contains(c.line)) << c.name;
    }
}

TEST(CaMessageParseTest, ARescanRequestIsRecognised) {
    // Recovery type 2 asks for the scan, while type 3 is among the dropped messages above. The
    // outcome does not ask for the CRC to be recorded, unlike that of a fingerprint or an options
    // message.
    EXPECT_EQ(Kind::ForceScan, parse(rescanRequest(2)).kind);
    EXPECT_FALSE(parse(rescanRequest(2)).recordCrc);
}

TEST(CaMessageParseTest, OptionsChangeTheNextFingerprint) {
    OptionBlock options = defaultOptionBlock();
    const CaBytes colours = {10, 20, 0x80, 1, 2, 3, 0x40, 4, 5, 6};
    // An entry of another kind first: the next one starts 2 + its byte 2
    // bytes further.
    CaBytes entries = {0x07, 0x00, 0x03, 0xAA, 0xBB};
    const CaBytes entry = optionsEntry(colours);
    entries.insert(entries.end(), entry.begin(), entry.end());
    const auto outcome = parse(caMessage(kAttributedDisplay, displayBody(kFingerprintOptionsMessage,
                                                                         0, 0, false, entries)),
                               options);
    EXPECT_EQ(Kind::Options, outcome.kind);
    EXPECT_TRUE(outcome.recordCrc);

    // The same block is passed on, so this fingerprint shows what the options message has left in
    // it.
    const auto next = parse(fingerprint("X"), options);
    // The ten bytes sent replace the first ten of the block; the eleventh keeps its default of 0.
    const OptionBlock expected = {10, 20, 0x80, 1, 2, 3, 0x40, 4, 5, 6, 0};
    EXPECT_EQ(expected, optionBlockOf(next.record));
}

TEST(CaMessageParseTest, OptionEntriesCutShortAreIgnored) {
    struct Case {
        const char *name;
        CaBytes entries;
    };
    // A whole entry is 12 bytes, two more than its ten option bytes, so dropping the last one
    // leaves 11.
    CaBytes eleven = optionsEntry(CaBytes(10, 0x11));
    eleven.pop_back();
    const Case cases[] = {
        {"entry of 11 bytes", eleven},
        {"step beyond the data", {0x07, 0x00, 0xF0, 0x00}},
        {"step byte missing", {0x07, 0x00}},
    };
    for (const Case &c : cases) {
        OptionBlock options = defaultOptionBlock();
        const auto outcome =
            parse(caMessage(kAttributedDisplay,
                            displayBody(kFingerprintOptionsMessage, 0, 0, false, c.entries)),
                  options);
        // A cut entry does not make the message invalid: it still counts as an options message,
        // but the block keeps its defaults. In the second case the step would be 2 + 0xF0 = 242
        // with only four bytes there.
        EXPECT_EQ(Kind::Options, outcome.kind) << c.name;
        EXPECT_EQ(defaultOptionBlock(), options) << c.name;
    }
}

} // namespace
