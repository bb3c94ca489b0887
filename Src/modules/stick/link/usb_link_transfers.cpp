// Bulk transfers on the open stick. Each holds a reference to the device for
// its whole run, so a close waits for it instead of pulling the device away.
#include "stick/link/usb_link.h"

#include "usb_backend_choice.h"
#include "usb_link_state.h"

#include <climits>
#include <optional>

using tavello::stick::usbLink;
using tavello::stick::UsbStickHandle;
using tavello::usb::currentBackend;

namespace {

constexpr uint32_t kWriteFailurePauseMs = 1000;
constexpr uint32_t kCiReadFailurePauseMs = 10;
constexpr uint32_t kTsReadFailurePauseMs = 2;

bool validLength(uint32_t length) {
    return length <= static_cast<uint32_t>(INT_MAX);
}

int invalidParameters(const char *function) {
    sm_trace_l4(TRACE_MOD_CI, "%s() - invalid parameters\r\n", function);
    return -1;
}

// Runs one transfer on the open stick; nothing when it is not open or is
// being closed.
template <typename Transfer> std::optional<int> onOpenStick(Transfer transfer) {
    UsbStickHandle::Use use = usbLink().stick.use();
    if (!use) {
        return std::nullopt;
    }
    return transfer(currentBackend(), use);
}

std::optional<int> readEndpoint(int endpoint, uint8_t *buffer, uint32_t length, int32_t timeoutMs) {
    return onOpenStick([&](tavello::usb::Backend &backend, UsbStickHandle::Use &use) {
        return backend.bulkRead(use.device(), endpoint, buffer, static_cast<int>(length),
                                timeoutMs);
    });
}

// The data and, when its length is a whole number of packets (0 included),
// the zero-length packet that ends the transfer.
std::optional<int> writeWithTerminator(const uint8_t *data, uint32_t length, int32_t timeoutMs) {
    return onOpenStick([&](tavello::usb::Backend &backend, UsbStickHandle::Use &use) {
        constexpr int endpoint = tavello::usb::kStickOutEndpoint;
        int written =
            backend.bulkWrite(use.device(), endpoint, data, static_cast<int>(length), timeoutMs);
        if (written >= 0 && length % use.outPacketSize() == 0) {
            int terminator = backend.bulkWrite(use.device(), endpoint, data, 0, timeoutMs);
            return terminator < 0 ? terminator : written;
        }
        return written;
    });
}

} // namespace

extern "C" {

int Ucam_BulkWriteCi(const uint8_t *data, uint32_t length, int32_t timeoutMs) {
    if ((data == nullptr && length != 0) || !validLength(length)) {
        return invalidParameters("Ucam_BulkWriteCi");
    }
    std::optional<int> result = writeWithTerminator(data, length, timeoutMs);
    if (!result) {
        return -1;
    }
    if (*result < 0) {
        SM_SignalSemaphore(usbLink().resetRequest);
        SM_Sleep(kWriteFailurePauseMs);
    }
    return *result;
}

int Ucam_BulkReadCi(uint8_t *buffer, uint32_t *length, int32_t timeoutMs) {
    if (buffer == nullptr || length == nullptr || !validLength(*length)) {
        return invalidParameters("Ucam_BulkReadCi");
    }
    std::optional<int> result =
        readEndpoint(tavello::usb::kStickCiInEndpoint, buffer, *length, timeoutMs);
    if (!result) {
        return -1;
    }
    if (*result < 0) {
        SM_Sleep(kCiReadFailurePauseMs);
        return *result;
    }
    *length = static_cast<uint32_t>(*result);
    return *result;
}

int Ucam_BulkReadTs(uint8_t *buffer, uint32_t length, int32_t timeoutMs) {
    if (buffer == nullptr || !validLength(length)) {
        return invalidParameters("Ucam_BulkReadTs");
    }
    std::optional<int> result =
        readEndpoint(tavello::usb::kStickTsInEndpoint, buffer, length, timeoutMs);
    if (!result) {
        return -1;
    }
    if (*result < 0) {
        SM_Sleep(kTsReadFailurePauseMs);
    }
    return *result;
}

} // extern "C"
