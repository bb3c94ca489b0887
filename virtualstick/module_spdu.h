// The module's side of the SPDU coding: what a CI module sends to the host
// and what it reads from it. Kept apart from the host's coder so that each
// checks the other.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SPDU_H
#define TAVELLO_VIRTUALSTICK_MODULE_SPDU_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavello::vstick::spdu {

enum Tag : uint8_t {
    kSessionNumber = 0x90,
    kOpenSessionRequest = 0x91,
    kOpenSessionResponse = 0x92,
    kCreateSession = 0x93,
    kCreateSessionResponse = 0x94,
    kCloseSessionRequest = 0x95,
    kCloseSessionResponse = 0x96,
};

std::vector<uint8_t> openSessionRequest(uint32_t ressId);
std::vector<uint8_t> sessionNumber(uint16_t ssnb, const std::vector<uint8_t> &apdu);
std::vector<uint8_t> createSessionResponse(uint8_t status, uint32_t ressId, uint16_t ssnb);
std::vector<uint8_t> closeSessionRequest(uint16_t ssnb);
std::vector<uint8_t> closeSessionResponse(uint8_t status, uint16_t ssnb);

// An SPDU from the host.
struct HostSpdu {
    Tag tag = kSessionNumber;
    uint8_t status = 0;
    uint32_t ressId = 0;
    uint16_t ssnb = 0;
    std::vector<uint8_t> apdu;
};

// open_session_response, session_number, create_session,
// close_session_request and close_session_response; nothing for anything
// else or a wrong length.
std::optional<HostSpdu> decodeFromHost(const uint8_t *bytes, size_t length);

} // namespace tavello::vstick::spdu

#endif
