// APDU coding: the length field both ways, APDUs posted to the proxy and the
// bounded split of received APDUs.
#include "xmsg_recorder.h"

#include "apdu.h"

#include "runtime/sm_task.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<uint8_t>;
using tavello::test::RecordedXmsg;
using tavello::test::XmsgRecorder;

struct LengthCase {
    uint32_t length;
    Bytes field;
};

// The values sit on both sides of each change of form. Up to 127 the length is its own single
// byte; above that the first byte is 0x80 plus the number of length bytes, which follow high byte
// first. So 300, which is 0x012C, becomes 82 01 2C.
const LengthCase kLengthCases[] = {
    {0, {0x00}},
    {127, {0x7F}},
    {128, {0x81, 0x80}},
    {200, {0x81, 0xC8}},
    {255, {0x81, 0xFF}},
    {256, {0x82, 0x01, 0x00}},
    {300, {0x82, 0x01, 0x2C}},
    {65535, {0x82, 0xFF, 0xFF}},
    {65536, {0x83, 0x01, 0x00, 0x00}},
    {0x1000000, {0x84, 0x01, 0x00, 0x00, 0x00}},
};

TEST(ApduLengthFieldTest, EncodesAndDecodesEveryForm) {
    for (const LengthCase &c : kLengthCases) {
        // Five bytes hold the longest form, 0x84 and four length bytes.
        uint8_t field[5] = {};
        ASSERT_EQ(c.field.size(), apdu_encode_length_field(field, c.length)) << c.length;
        EXPECT_EQ(c.field, Bytes(field, field + c.field.size())) << c.length;
        // With a null buffer the encoder only returns the size, so a caller can measure the field
        // before it allocates.
        EXPECT_EQ(c.field.size(), apdu_encode_length_field(nullptr, c.length));

        // Starts at a value that no case uses, so the case of length 0 shows that the decoder
        // really wrote its result.
        uint32_t decoded = 0xFFFFFFFF;
        EXPECT_EQ(c.field.size(), apdu_decode_length_field(field, 5, &decoded));
        EXPECT_EQ(c.length, decoded);
    }
}

TEST(ApduLengthFieldTest, FieldRunningPastTheBytesGivesLengthZero) {
    const uint8_t shortField[] = {0x82, 0x01};
    uint32_t length = 99;
    // 0x82 announces two length bytes but only one is there. The two held bytes count as used, and
    // the length becomes 0 instead of keeping the old 99.
    EXPECT_EQ(2u, apdu_decode_length_field(shortField, 2, &length));
    EXPECT_EQ(0u, length);

    const uint8_t oneByte[] = {0x7F};
    EXPECT_EQ(1u, apdu_decode_length_field(oneByte, 1, &length));
    EXPECT_EQ(127u, length);

    const uint8_t longField[] = {0x82, 0x01, 0x00};
    // The length pointer may be null when only the size of the field is wanted. With no bytes at
    // all the size is 0, and the 127 from the step before is overwritten with 0.
    EXPECT_EQ(3u, apdu_decode_length_field(longField, 3, nullptr));
    EXPECT_EQ(0u, apdu_decode_length_field(longField, 0, &length));
    EXPECT_EQ(0u, length);
}

TEST(DecodeApduTest, SplitsTagLengthAndBody) {
    const Bytes apdu = {0x9F, 0x80, 0x10, 0x82, 0x00, 0x02, 0xAA, 0xBB};
    uint32_t tag = 0;
    uint32_t length = 0;
    const uint8_t *body = decode_apdu(apdu.data(), apdu.size(), &tag, &length);
    // The body starts after three tag bytes and three length bytes. The length 2 is coded in a
    // longer form than it needs, 82 00 02, and is still accepted.
    ASSERT_EQ(apdu.data() + 6, body);
    EXPECT_EQ(0x9F8010u, tag);
    EXPECT_EQ(2u, length);
}

TEST(DecodeApduTest, RefusesMalformedFieldsAndFieldsBeyondTheHeldBytesOrFourLengthBytes) {
    uint32_t tag = 0;
    uint32_t length = 0;
    // The value in the five length bytes is only 1, so it is their number that leads to the
    // refusal. The same value in four bytes is accepted at the end of this test.
    const Bytes fiveLengthBytes = {0x9F, 0x80, 0x10, 0x85, 0, 0, 0, 0, 1, 0xAA};
    EXPECT_EQ(nullptr, decode_apdu(fiveLengthBytes.data(), fiveLengthBytes.size(), &tag, &length));
    const Bytes cutField = {0x9F, 0x80, 0x10, 0x82};
    EXPECT_EQ(nullptr, decode_apdu(cutField.data(), cutField.size(), &tag, &length));
    const Bytes noField = {0x9F, 0x80, 0x10};
    EXPECT_EQ(nullptr, decode_apdu(noField.data(), noField.size(), &tag, &length));
    EXPECT_EQ(nullptr, decode_apdu(nullptr, 8, &tag, &length));
    EXPECT_EQ(nullptr, decode_apdu(cutField.data(), cutField.size(), nullptr, &length));

    // 0x80 announces no length bytes at all: malformed, not a length of 128.
    const Bytes noLengthBytes = {0x9F, 0x80, 0x10, 0x80, 0xAA, 0xBB};
    EXPECT_EQ(nullptr, decode_apdu(noLengthBytes.data(), noLengthBytes.size(), &tag, &length));
    // A returned size of 0 marks a malformed field, unlike a field that is merely cut short, for
    // which the held bytes are counted.
    EXPECT_EQ(0u, apdu_decode_length_field(noLengthBytes.data() + 3, 3, &length));
    EXPECT_EQ(0u, length);

    const Bytes fourLengthBytes = {0x9F, 0x80, 0x10, 0x84, 0, 0, 0, 1, 0xAA};
    EXPECT_NE(nullptr, decode_apdu(fourLengthBytes.data(), fourLengthBytes.size(), &tag, &length));
    EXPECT_EQ(1u, length);
}

TEST(SendAppApduTest, PostsTheCodedApduToTheProxy) {
    ASSERT_EQ(0, SM_Init());
    // The recorder stands in for the proxy's task and is set up before anything is sent, so that
    // it receives each message.
    XmsgRecorder proxy(RM_TASK, "fake_rm");
    for (const LengthCase &c : kLengthCases) {
        // Leaves out the 16 MiB case but keeps 65536, the smallest with three length bytes. The
        // reading loop below must skip the same cases, or messages and expectations would no
        // longer pair up.
        if (c.length > 70000) {
            continue;
        }
        const Bytes body(c.length, 0x5A);
        send_app_apdu_to_proxy(3, 0x9F8010, body.data(), c.length);
    }
    send_app_apdu_to_proxy(3, 0x9F8010, nullptr, 0);

    for (const LengthCase &c : kLengthCases) {
        if (c.length > 70000) {
            continue;
        }
        RecordedXmsg posted;
        ASSERT_TRUE(proxy.next(posted));
        ASSERT_EQ(APP_APDU, posted.msg.type);
        EXPECT_EQ(0x55, posted.msg.sndrcver);
        EXPECT_EQ(3, posted.msg.m_bd.m_app_apdu.ssnb);
        EXPECT_EQ(0, posted.msg.m_bd.m_app_apdu.tcid);
        // For a length of 300 this is 3 + 3 + 300 = 306 bytes. The size of the data and the length
        // named in the message must both agree with it.
        const size_t total = 3 + c.field.size() + c.length;
        ASSERT_EQ(total, posted.pdu.size());
        EXPECT_EQ(total, posted.msg.m_bd.m_app_apdu.length);
        Bytes header = {0x9F, 0x80, 0x10};
        header.insert(header.end(), c.field.begin(), c.field.end());
        EXPECT_EQ(header, Bytes(posted.pdu.begin(), posted.pdu.begin() + header.size()));
    }
    // The APDU with a null body was sent last and so arrives last. It still carries a length
    // field, the single byte 0x00.
    RecordedXmsg empty;
    ASSERT_TRUE(proxy.next(empty));
    EXPECT_EQ((Bytes{0x9F, 0x80, 0x10, 0x00}), empty.pdu);
}

} // namespace
