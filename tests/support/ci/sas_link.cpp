/*
 * Plays both neighbours of the SAS resource. Messages go straight to SAS_on_message() on the
 * test's thread, and what the resource sends to RM_TASK is read back from an XmsgRecorder.
 * sentApdus() decodes the recorded APDUs and stickMessages() splits them further, each time from
 * the whole record. Waits therefore compare totals since construction, so take a count before
 * triggering an action.
 */
#include "sas_link.h"

#include "apdu.h"
#include "app_proxy.h"
#include "ciresource/sas_resource.h"
#include "runtime/event.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_task.h"
#include "wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tavello::test {

namespace {

// Three-byte big-endian tag, length field, body. The first apdu_encode_length_field() call has no
// buffer and only gives the field's size, so the vector has room when the second writes it.
Bytes coded(uint32_t tag, const Bytes &body) {
    Bytes apdu(3 + apdu_encode_length_field(nullptr, static_cast<uint32_t>(body.size())));
    SM_WriteU24BE(apdu.data(), tag);
    apdu_encode_length_field(apdu.data() + 3, static_cast<uint32_t>(body.size()));
    apdu.insert(apdu.end(), body.begin(), body.end());
    return apdu;
}

// The proxy's stand-in is a task: the runtime must run before it is made.
uint32_t startRuntime() {
    SM_Init();
    EVENT_Init();
    return RM_TASK;
}

// By value, so stamping sender and receiver leaves the caller's message alone.
void toResource(xmsg msg) {
    msg.sndrcver = ITC_SNDRCVER(RM_TASK, RM_TASK);
    SAS_on_message(&msg);
}

// The stick messages of one SAS_async_msg body.
void appendStickMessages(uint16_t ssnb, const Bytes &body, std::vector<SentStickMessage> &out) {
    if (body.size() < 3) {
        return;
    }
    // The declared length is capped at the bytes present. For 00 00 05 77 77 00 01 01, end is
    // min(8, 3 + 5) = 8: offset 3 gives tag 0x7777, length 1 and one data byte, and the loop stops
    // at 8. A message cut short keeps the data it has.
    const size_t end = std::min<size_t>(body.size(), 3 + SM_ReadU16BE(&body[1]));
    for (size_t at = 3; at + 4 <= end;) {
        const uint16_t length = SM_ReadU16BE(&body[at + 2]);
        const size_t dataEnd = std::min(end, at + 4 + length);
        out.push_back({ssnb, body[0], SM_ReadU16BE(&body[at]),
                       Bytes(body.begin() + static_cast<long>(at + 4),
                             body.begin() + static_cast<long>(dataEnd))});
        at = dataEnd;
    }
}

} // namespace

Bytes sasConfirmation(const std::string &identifier, uint8_t status) {
    Bytes body(identifier.begin(), identifier.end());
    body.push_back(status);
    return coded(SAS_CONNECT_CNF_TAG, body);
}

// The length is two bytes, high byte first: 300 becomes 01 2C. Messages must not exceed 65535
// bytes.
Bytes sasAsyncMessage(uint8_t number, const Bytes &message) {
    Bytes body = {number, static_cast<uint8_t>(message.size() >> 8),
                  static_cast<uint8_t>(message.size())};
    body.insert(body.end(), message.begin(), message.end());
    return coded(SAS_ASYNC_MSG_TAG, body);
}

Bytes stickMessage(uint16_t tag, const Bytes &data) {
    Bytes message = {static_cast<uint8_t>(tag >> 8), static_cast<uint8_t>(tag),
                     static_cast<uint8_t>(data.size() >> 8), static_cast<uint8_t>(data.size())};
    message.insert(message.end(), data.begin(), data.end());
    return message;
}

Bytes joined(const std::vector<Bytes> &parts) {
    Bytes all;
    for (const Bytes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// startRuntime() runs as the argument is evaluated, so the runtime is up before the recorder
// creates its task, and the recorder exists before SAS_Init().
SasLink::SasLink() : proxy_(startRuntime(), "fake_rm") {
    EXPECT_EQ(0, SAS_Init());
}

void SasLink::sessionOpened(uint16_t ssnb) {
    xmsg request{};
    request.type = APP_OPEN_SS_REQ;
    request.m_bd.session_request = {1, ssnb, RESS_ID_SAS};
    toResource(request);
    xmsg opened{};
    opened.type = APP_SS_OPENED;
    opened.m_bd.session_event = {ssnb, 1};
    toResource(opened);
}

void SasLink::sessionBroken(uint16_t ssnb) {
    xmsg broken{};
    broken.type = APP_SS_BROKEN;
    broken.m_bd.session_event = {ssnb, 0};
    toResource(broken);
}

void SasLink::apduFromModule(uint16_t ssnb, const Bytes &apdu) {
    xmsg msg{};
    msg.type = APP_APDU;
    msg.m_bd.m_app_apdu.tcid = 1;
    msg.m_bd.m_app_apdu.ssnb = ssnb;
    msg.m_bd.m_app_apdu.length = static_cast<uint32_t>(apdu.size());
    // Points into the caller's vector, not a heap copy; connect() passes a temporary that is gone
    // after the call.
    msg.m_bd.m_app_apdu.m_pbApdu = const_cast<uint8_t *>(apdu.data());
    toResource(msg);
}

void SasLink::connect(uint16_t ssnb, const std::string &identifier) {
    // The record only grows, so index before is the first APDU recorded after this point, on
    // whichever session. A failed ASSERT leaves connect() but not the calling test.
    const size_t before = sentApdus().size();
    sessionOpened(ssnb);
    ASSERT_TRUE(waitForApdus(before + 1)) << "no connect request";
    const SentApdu request = sentApdus()[before];
    ASSERT_EQ(SAS_CONNECT_RQST_TAG, request.tag);
    ASSERT_EQ(Bytes(identifier.begin(), identifier.end()), request.body);
    apduFromModule(ssnb, sasConfirmation(identifier, SAS_CNF_ESTABLISHED));
}

void SasLink::passStickBarrier(const TraceCapture &trace, uint16_t ssnb) {
    const char *line = "SAS_Dongle_Callback()-other tag 0x7777.";
    // Counted before sending, so an earlier barrier's line cannot satisfy this one.
    const size_t before = trace.count(line);
    apduFromModule(ssnb, sasAsyncMessage(0, stickMessage(0x7777, {1})));
    ASSERT_TRUE(WaitUntil("the dongle callback's trace of the other tag", [&] {
        return trace.count(line) > before;
    })) << line;
}

std::vector<xmsg> SasLink::proxyMessages(uint8_t type) const {
    std::vector<xmsg> matching;
    for (const RecordedXmsg &record : proxy_.messages()) {
        if (record.msg.type == type) {
            matching.push_back(record.msg);
        }
    }
    return matching;
}

std::vector<SentApdu> SasLink::sentApdus() const {
    std::vector<SentApdu> apdus;
    for (const RecordedXmsg &record : proxy_.messages()) {
        if (record.msg.type != APP_APDU) {
            continue;
        }
        uint32_t tag = 0;
        uint32_t length = 0;
        const auto held = static_cast<uint32_t>(record.pdu.size());
        const uint8_t *body = decode_apdu(record.pdu.data(), held, &tag, &length);
        if (body != nullptr) {
            // The body runs to the end of the recorded PDU, not for the decoded length, so surplus
            // bytes show up in comparisons. Undecodable PDUs are left out.
            const auto offset = static_cast<size_t>(body - record.pdu.data());
            apdus.push_back(
                {record.msg.m_bd.m_app_apdu.ssnb, tag,
                 Bytes(record.pdu.begin() + static_cast<long>(offset), record.pdu.end())});
        }
    }
    return apdus;
}

bool SasLink::waitForApdus(size_t n, std::chrono::milliseconds timeout) const {
    return waitFor([&] { return sentApdus().size() >= n; }, timeout);
}

std::vector<SentStickMessage> SasLink::stickMessages() const {
    std::vector<SentStickMessage> messages;
    for (const SentApdu &apdu : sentApdus()) {
        if (apdu.tag == SAS_ASYNC_MSG_TAG) {
            appendStickMessages(apdu.ssnb, apdu.body, messages);
        }
    }
    return messages;
}

bool SasLink::waitForStickMessages(size_t n, std::chrono::milliseconds timeout) const {
    return waitFor([&] { return stickMessages().size() >= n; }, timeout);
}

// Looks again whenever the proxy's stand-in receives a message.
bool SasLink::waitFor(const std::function<bool()> &condition,
                      std::chrono::milliseconds timeout) const {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // A message arriving between the check and count() is already counted and would not end
        // this wait; the 10 ms limit makes the loop look again anyway.
        proxy_.waitForCount(proxy_.count() + 1, std::chrono::milliseconds(10));
    }
    return true;
}

// Counts from the moment of the call. XmsgRecorder::quietFor() counts from the taken messages, and
// this class takes none, so earlier traffic would make it false.
bool SasLink::quietFor(std::chrono::milliseconds time) const {
    return !proxy_.waitForCount(proxy_.count() + 1, time);
}

} // namespace tavello::test
