/*
 * Plays the module's end of a SAS session. When a session opens, the per-session state is reset; a
 * connect request leads to a confirm, and only a confirmed session lets messages through. The
 * host's SAS messages are split into private messages, handed to the application one by one, and
 * its answers go back at once, together in a batch, or after a delay. The connection, message
 * number and batch are shared under one mutex, which is released before the application is called
 * or an APDU is sent.
 */
#include "module_script_sas.h"

#include "clock.h"

#include <cstring>
#include <thread>

namespace tavello::vstick {

namespace {

constexpr size_t kIdentifierSize = 8;
constexpr size_t kMessageHeader = 3; // message number, 16-bit length
constexpr size_t kPrivateHeader = 4; // tag, 16-bit length
constexpr uint8_t kStatusEstablished = 0;
constexpr uint8_t kStatusNoApplication = 1;
constexpr uint8_t kStatusNoConnection = 2;
constexpr char kOtherIdentifier[] = "NEVALRUM";

// Copies exactly eight bytes and so leaves out the terminating zero; the string passed in must
// have at least eight characters.
std::vector<uint8_t> identifierBytes(const char *identifier) {
    return std::vector<uint8_t>(identifier, identifier + kIdentifierSize);
}

uint16_t readU16(const uint8_t *bytes) {
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// The private messages of one SAS message; a message cut short ends them.
std::vector<PrivateMessage> decodePrivateMessages(const uint8_t *bytes, size_t length) {
    std::vector<PrivateMessage> messages;
    size_t at = 0;
    // at never passes length, so the unsigned subtraction cannot wrap. With 9 bytes holding one
    // message of 2 data bytes, at moves to 6, and the 3 bytes left are too few for another header.
    while (length - at >= kPrivateHeader) {
        const uint16_t size = readU16(bytes + at + 2);
        // Compared with what is left behind the header, so a size reaching past the end is never
        // read.
        if (size > length - at - kPrivateHeader) {
            break;
        }
        const uint8_t *data = bytes + at + kPrivateHeader;
        messages.push_back({readU16(bytes + at), std::vector<uint8_t>(data, data + size)});
        at += kPrivateHeader + size;
    }
    return messages;
}

} // namespace

std::vector<uint8_t> encodePrivateMessages(const std::vector<PrivateMessage> &messages) {
    // No count or separator goes in: tag 0x0102 with the single data byte 5 becomes 01 02 00 01
    // 05, and empty data still takes four bytes.
    std::vector<uint8_t> bytes;
    for (const PrivateMessage &message : messages) {
        apdu::appendU16(bytes, message.tag);
        apdu::appendU16(bytes, static_cast<uint16_t>(message.data.size()));
        bytes.insert(bytes.end(), message.data.begin(), message.data.end());
    }
    return bytes;
}

SasScript::SasScript(std::shared_ptr<PrivateApp> app, bool refuse)
    : RecordingScript(refuse), app_(std::move(app)) {}

void SasScript::setConfirmation(SasConfirmation confirmation) {
    Guard guard(mutex_);
    confirmation_ = confirmation;
}

bool SasScript::push(ModuleSessions &sessions, const std::vector<PrivateMessage> &messages) {
    // An empty session ends here with false. sendMessages checks the number again under the lock,
    // since the session may change in between.
    const std::optional<uint16_t> ssnb = connectedSession();
    return ssnb && sendMessages(sessions, *ssnb, messages);
}

void SasScript::batchAnswers(size_t count) {
    Guard guard(mutex_);
    // A new count discards answers still waiting from an unfinished batch, and a count of 0 turns
    // batching off.
    batchLeft_ = count;
    batch_.clear();
}

// A confirmed session counts only while it is open.
std::optional<uint16_t> SasScript::connectedSession() const {
    const std::optional<uint16_t> open = session();
    Guard guard(mutex_);
    // If no session is open and none was confirmed, both sides are empty and the empty value is
    // returned.
    return connected_ == open ? connected_ : std::nullopt;
}

void SasScript::onOpened(ModuleSessions &sessions, uint16_t ssnb) {
    SasConfirmation confirmation;
    {
        Guard guard(mutex_);
        // Copied for the whole session, so a later setConfirmation does not change how a session
        // already open answers its request.
        sessionConfirmation_ = confirmation_;
        confirmation = confirmation_;
        connected_.reset();
        // The session number alone cannot tell a reopened session from the earlier one; this count
        // can.
        ++sessionCount_;
        nextMessageNumber_ = 0;
        batch_.clear();
    }
    if (confirmation == SasConfirmation::BeforeRequest) {
        // No request has arrived to compare with, so the module's own identifier stands in for it
        // and the confirm counts as a match.
        confirm(sessions, ssnb, SasConfirmation::Established, identifierBytes(kPrivateAppId));
    }
}

void SasScript::onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &received) {
    if (received.tag == tag::kSasConnectRequest) {
        SasConfirmation confirmation;
        {
            Guard guard(mutex_);
            confirmation = sessionConfirmation_;
        }
        if (!refuses() && confirmation != SasConfirmation::BeforeRequest) {
            confirm(sessions, ssnb, confirmation, received.body);
        }
    } else if (received.tag == tag::kSasAsyncMessage) {
        hostMessages(sessions, ssnb, received.body);
    }
}

void SasScript::confirm(ModuleSessions &sessions, uint16_t ssnb, SasConfirmation confirmation,
                        const std::vector<uint8_t> &requested) {
    // The whole body must match: a different length fails as well as different characters.
    const bool ours = requested == identifierBytes(kPrivateAppId);
    std::vector<uint8_t> body = identifierBytes(kPrivateAppId);
    uint8_t status = ours ? kStatusEstablished : kStatusNoApplication;
    // The variants override what the comparison gave. OtherIdentifier changes the body alone and
    // keeps the status from the comparison.
    switch (confirmation) {
    case SasConfirmation::NoApplication:
        status = kStatusNoApplication;
        break;
    case SasConfirmation::NoConnection:
        status = kStatusNoConnection;
        break;
    case SasConfirmation::OtherIdentifier:
        body = identifierBytes(kOtherIdentifier);
        break;
    default:
        break;
    }
    if (confirmation != SasConfirmation::CutShort) {
        body.push_back(status);
    }
    // The test variants leave connected_ unset, so messages after them are ignored. It is set
    // before the confirm is sent, so that a message the host sends in response finds the session
    // connected.
    if (confirmation == SasConfirmation::Established && status == kStatusEstablished) {
        Guard guard(mutex_);
        connected_ = ssnb;
    }
    send(sessions, ssnb, tag::kSasConnectConfirm, body);
}

void SasScript::hostMessages(ModuleSessions &sessions, uint16_t ssnb,
                             const std::vector<uint8_t> &body) {
    if (connectedSession() != ssnb || body.size() < kMessageHeader) {
        return;
    }
    const uint16_t length = readU16(&body[1]);
    // A message shorter than it declares is dropped whole, while bytes beyond the declared length
    // are ignored.
    if (length > body.size() - kMessageHeader) {
        return;
    }
    for (const PrivateMessage &message :
         decodePrivateMessages(body.data() + kMessageHeader, length)) {
        answer(sessions, ssnb, app_->receive(message, body[0]));
    }
}

void SasScript::answer(ModuleSessions &sessions, uint16_t ssnb,
                       std::vector<PrivateAnswer> answers) {
    for (PrivateAnswer &reply : answers) {
        std::vector<PrivateMessage> batch;
        {
            Guard guard(mutex_);
            if (batchLeft_ > 0) {
                batch_.push_back(std::move(reply.message));
                // With a count of 3, the first two answers are kept and skipped over; the third
                // brings the count to 0 and takes the whole batch with it. The count runs on
                // across calls.
                if (--batchLeft_ > 0) {
                    continue;
                }
                batch.swap(batch_);
            }
        }
        // Filled only by the answer that completed a batch, which is why its delay is not looked
        // at.
        if (!batch.empty()) {
            sendMessages(sessions, ssnb, batch);
        } else if (reply.delayMs > 0) {
            answerLater(sessions, ssnb, std::move(reply));
        } else {
            sendMessages(sessions, ssnb, {reply.message});
        }
    }
}

void SasScript::answerLater(ModuleSessions &sessions, uint16_t ssnb, PrivateAnswer reply) {
    uint64_t sessionCount = 0;
    {
        Guard guard(mutex_);
        // Taken when the answer is scheduled, so the thread can later tell whether the same
        // session is still there.
        sessionCount = sessionCount_;
    }
    // The answer is moved into the thread, but sessions is held by reference and must also outlive
    // the delay.
    std::thread([this, &sessions, ssnb, reply = std::move(reply), sessionCount] {
        os::currentClock().sleepMs(reply.delayMs);
        sendMessages(sessions, ssnb, {reply.message}, sessionCount);
    }).detach();
}

bool SasScript::sendMessages(ModuleSessions &sessions, uint16_t ssnb,
                             const std::vector<PrivateMessage> &messages,
                             std::optional<uint64_t> sessionCount) {
    const std::vector<uint8_t> encoded = encodePrivateMessages(messages);
    std::vector<uint8_t> body;
    {
        Guard guard(mutex_);
        // The check and the taking of a number share one lock, so a rejected message uses up no
        // number. An empty connected_ equals no session number.
        if (connected_ != ssnb || (sessionCount && *sessionCount != sessionCount_)) {
            return false;
        }
        // Being eight bits wide, the number goes from 255 back to 0.
        body.push_back(nextMessageNumber_++);
    }
    apdu::appendU16(body, static_cast<uint16_t>(encoded.size()));
    body.insert(body.end(), encoded.begin(), encoded.end());
    return send(sessions, ssnb, tag::kSasAsyncMessage, body);
}

} // namespace tavello::vstick
