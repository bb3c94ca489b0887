// The module's specific application support resource: it confirms the
// host's connect request for "MURLAVEN" (or answers one of the test
// variants), then carries the private application's messages in
// SAS_async_msg APDUs both ways. Answers may be delayed, and several may go
// out together in one SAS message.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_SAS_H
#define TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_SAS_H

#include "module_script.h"
#include "private_app.h"

#include <memory>
#include <mutex>
#include <optional>

namespace tavello::vstick {

namespace tag {
inline constexpr uint32_t kSasConnectRequest = 0x9F9A00;
inline constexpr uint32_t kSasConnectConfirm = 0x9F9A01;
inline constexpr uint32_t kSasAsyncMessage = 0x9F9A07;
} // namespace tag

inline constexpr char kPrivateAppId[] = "MURLAVEN";

// How the module answers the host's connect request.
enum class SasConfirmation {
    Established,     // status 0 with the requested identifier
    NoApplication,   // status 1
    NoConnection,    // status 2
    OtherIdentifier, // status 0 with another identifier
    BeforeRequest,   // status 0 as soon as the session opens, before the
                     // request; the request itself gets no answer
    CutShort,        // the identifier without the status byte
};

class SasScript : public RecordingScript {
public:
    // refuse: the connect request gets no answer at all.
    explicit SasScript(std::shared_ptr<PrivateApp> app, bool refuse = false);

    // Takes effect at the next session.
    void setConfirmation(SasConfirmation confirmation);
    // Sends the messages unsolicited, all in one SAS message; false while
    // no session is connected.
    bool push(ModuleSessions &sessions, const std::vector<PrivateMessage> &messages);
    // The next count answers wait for each other and go out in one SAS
    // message (delays do not apply to them).
    void batchAnswers(size_t count);
    // The session on which the module confirmed the connection.
    std::optional<uint16_t> connectedSession() const;
    // Delayed answers run on threads of their own: the script and its
    // module must outlive them (the module keeps its scripts).

    PrivateApp &app() { return *app_; }

protected:
    void onOpened(ModuleSessions &sessions, uint16_t ssnb) override;
    void onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &received) override;

private:
    using Guard = std::lock_guard<std::mutex>;

    void confirm(ModuleSessions &sessions, uint16_t ssnb, SasConfirmation confirmation,
                 const std::vector<uint8_t> &requested);
    void hostMessages(ModuleSessions &sessions, uint16_t ssnb, const std::vector<uint8_t> &body);
    void answer(ModuleSessions &sessions, uint16_t ssnb, std::vector<PrivateAnswer> answers);
    void answerLater(ModuleSessions &sessions, uint16_t ssnb, PrivateAnswer answer);
    // Sends the messages as one SAS_async_msg, when ssnb is still the
    // connected session.
    bool sendMessages(ModuleSessions &sessions, uint16_t ssnb,
                      const std::vector<PrivateMessage> &messages,
                      std::optional<uint64_t> sessionCount = std::nullopt);

    const std::shared_ptr<PrivateApp> app_;
    mutable std::mutex mutex_;
    SasConfirmation confirmation_ = SasConfirmation::Established;
    SasConfirmation sessionConfirmation_ = SasConfirmation::Established;
    std::optional<uint16_t> connected_;
    uint64_t sessionCount_ = 0; // tells a delayed answer its session has gone
    uint8_t nextMessageNumber_ = 0;
    size_t batchLeft_ = 0;
    std::vector<PrivateMessage> batch_;
};

// Encodes private messages back to back, each as tag, length and data.
std::vector<uint8_t> encodePrivateMessages(const std::vector<PrivateMessage> &messages);

} // namespace tavello::vstick

#endif
