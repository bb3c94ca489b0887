/*
 * Runs the stick upgrade as a state machine: handle passes each command to a handler, which checks
 * the state, acts and enters the next one. A ready stick is asked for its type and then its device
 * information, and once both are in, SAS_UPGRADE_Evaluate weighs the stored image against the
 * stick. The result is either a report to the user interface, which may supply parameters, a
 * choice and a downloaded file, or direct service of a running loader. lastLoader_ holds the
 * loader's latest message, so that an answer can follow later, when the image is there.
 */
#include "upgrade_machine.h"
#include "upgrade_identity.h"

#include "ciresource/mmi.h"
#include "ciresource/sas_dongle.h"

#include "runtime/event.h"
#include "runtime/sm_bytes.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tavello::upgrade {

namespace {

constexpr uint32_t kLetters = 4;

void sendToStick(uint16_t tag, const std::vector<uint8_t> &message) {
    SAS_Dongle_SendMsg(tag, message.data(), static_cast<uint32_t>(message.size()));
}

// Sends exactly four bytes without the terminator, so the text must hold at least four characters.
void sendLetters(uint16_t tag, const char *letters) {
    SAS_Dongle_SendMsg(tag, reinterpret_cast<const uint8_t *>(letters), kLetters);
}

void sendByteEvent(uint32_t eventId, uint8_t value) {
    EVENT_SendEvent(eventId, &value, 1);
}

// Event 17 after a failure: 0, then the loader's result code.
void sendFailureStatus(uint32_t resultCode) {
    // The code is written big-endian behind the 0: result code 258 goes out as 0, 0, 0, 1, 2. The
    // success report uses the same event with a single byte 1.
    uint8_t payload[5] = {0};
    SM_WriteU32BE(payload + 1, resultCode);
    EVENT_SendEvent(EVENT_STICK_UPGRADE_STATUS, payload, sizeof(payload));
}

void sendNoUpgradeSoftware() {
    EVENT_SendEvent(EVENT_NO_UPGRADE_SW, nullptr, 0);
}

bool hasData(const char *handler, const uint8_t *data, uint32_t length) {
    if (data == nullptr || length == 0) {
        sm_trace_l4(TRACE_MOD_UPGRADE, "%s()- invalid parameters \r\n", handler);
        return false;
    }
    return true;
}

// The sequence number is left out, because the type answer does not carry it and a difference
// there would not mean another model.
bool differs(const SAS_UPGRADE_Identity_t &stored, const SAS_UPGRADE_Identity_t &read) {
    return !sameModel(stored, read) || stored.m_wSubVariant != read.m_wSubVariant;
}

// Reading one block of a downloaded upgrade image. The file is opened
// read-only for each block: a download the user may not write to serves as
// well, and nothing is held open between the loader's requests.
enum class BlockRead {
    Read,
    OpenFailed,
    SeekFailed,
    ShortRead, // the file ends inside the block, or reading failed
};

struct BlockReadResult {
    BlockRead outcome;
    int error;          // errno of the failing call, 0 after a read
    uint32_t bytesRead; // of a short read
};

// Fills block with length bytes from offset of the file at path (UTF-8).
BlockReadResult readImageBlock(const char *path, uint32_t offset, uint8_t *block, uint32_t length) {
    // Cleared so that a failure that sets no errno is reported as 0 and not with the value of some
    // earlier call.
    errno = 0;
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        return {BlockRead::OpenFailed, errno, 0};
    }
    BlockReadResult result{BlockRead::Read, 0, length};
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) {
        result = {BlockRead::SeekFailed, errno, 0};
    } else {
        const size_t read = std::fread(block, 1, length, file);
        if (read != length) {
            result = {BlockRead::ShortRead, std::ferror(file) != 0 ? errno : 0,
                      static_cast<uint32_t>(read)};
        }
    }
    // Closed only after errno was copied into the result, because fclose may change it.
    std::fclose(file);
    return result;
}

// A block that could not be read is not sent; the user interface hears that
// no usable image is there, and the loader may be served again later.
void reportUnreadBlock(const BlockReadResult &read, uint32_t offset, uint32_t length) {
    switch (read.outcome) {
    case BlockRead::OpenFailed:
        sm_trace_l4(TRACE_MOD_UPGRADE, "SendUpgradeData()- open file failed(errno: 0x%X).\r\n",
                    static_cast<unsigned>(read.error));
        break;
    case BlockRead::SeekFailed:
        sm_trace_l4(TRACE_MOD_UPGRADE, "SendUpgradeData()- fseek failed at %d (errno: 0x%X).\r\n",
                    static_cast<int>(offset), static_cast<unsigned>(read.error));
        break;
    // Takes the short read. An errno of 0 here means that the file ended inside the block: 100 of
    // 512 bytes says that it ends 100 bytes after the offset.
    default:
        sm_trace_l4(TRACE_MOD_UPGRADE,
                    "SendUpgradeData()- fread failed at %d, %u of %u bytes (errno: 0x%X).\r\n",
                    static_cast<int>(offset), read.bytesRead, length,
                    static_cast<unsigned>(read.error));
        break;
    }
    sendNoUpgradeSoftware();
}

} // namespace

// Checks neither state nor data itself; each handler does that for its own command. A refused
// command is traced and otherwise dropped, not queued for a later state.
void UpgradeMachine::handle(uint32_t command, const uint8_t *data, uint32_t length) {
    switch (command) {
    case SAS_UPGRADE_CMD_RESET:
        ProcessResetCmd();
        break;
    case SAS_UPGRADE_CMD_SAS_READY:
        ProcessSasReadyCmd();
        break;
    case SAS_UPGRADE_CMD_SAVE_CAM_INFO:
        ProcessSaveCamInfoCmd(data, length);
        break;
    case SAS_UPGRADE_CMD_SAVE_CAM_TYPE:
        ProcessSaveCamTypeCmd(data, length);
        break;
    case SAS_UPGRADE_CMD_REQ_CAM_NEW_VER:
        ProcessReqCamNewVerCmd(data, length);
        break;
    case SAS_UPGRADE_CMD_TRIGGER:
        ProcessTriggerCmd(data, length);
        break;
    case SAS_UPGRADE_CMD_CORRUPTED:
        ProcessCorruptedCmd();
        break;
    case SAS_UPGRADE_CMD_REQ_NEW_SW_DATA:
        ProcessReqNewSwDataCmd(data, length);
        break;
    case SAS_UPGRADE_CMD_NOTIFY_NEW_SW_PARAM:
        ProcessNotifyNewSWParamCmd(data, length);
        break;
    case SAS_UPGRADE_CMD_USER_CHOOSE:
        ProcessUserChooseCmd(data, length);
        break;
    case SAS_UPGRADE_CMD_FINISH_TO_DOWNLOAD_NEW_SW:
        ProcessFinishToDownloadCmd(data, length);
        break;
    case SAS_UPGRADE_CMD_RE_TRIGGER:
        ProcessReTriggerCmd();
        break;
    case SAS_UPGRADE_CMD_GET_CAM_NEW_SW:
    case SAS_UPGRADE_CMD_STORE_STICK_DEVICE_ID:
        sm_trace_l8(TRACE_MOD_UPGRADE, "SasUpgrade_Task() - command %u, nothing to do.\r\n",
                    command);
        break;
    default:
        sm_trace_l4(TRACE_MOD_UPGRADE, "SasUpgrade_Task recv msg command is %u.\r\n", command);
        break;
    }
}

// Accepted in every state. The stick's identity is kept, so that the next type answer can be
// compared with it. The image path and the download mark stay too, but clearing image_ makes
// imageUsable false until new parameters arrive.
void UpgradeMachine::ProcessResetCmd() {
    enter(SAS_UPGRADE_STATE_IDLE);
    upgradeRequested_ = false;
    image_ = {};
    loaderRunning_ = false;
    clearLoaderData();
    sendByteEvent(EVENT_STICK_RUN_LOADER, 0);
}

void UpgradeMachine::ProcessSasReadyCmd() {
    if (!acceptedIn("ProcessSasReadyCmd", {SAS_UPGRADE_STATE_IDLE})) {
        return;
    }
    upgradeRequested_ = false;
    enter(SAS_UPGRADE_STATE_STICK_READY);
    // Starts a chain: the type answer makes ProcessSaveCamTypeCmd ask for the device information,
    // and that answer completes the identity. Both answers are accepted in STICK_READY only.
    sendLetters(SAS_TAG_STICK_TYPE, "GTYP");
}

// A stick of another model (or another sub-variant) cannot take the image
// downloaded for the one before.
void UpgradeMachine::ProcessSaveCamTypeCmd(const uint8_t *data, uint32_t length) {
    if (!hasData("ProcessSaveCamTypeCmd", data, length) ||
        !acceptedIn("ProcessSaveCamTypeCmd", {SAS_UPGRADE_STATE_STICK_READY})) {
        return;
    }
    const std::optional<SAS_UPGRADE_Identity_t> read = readStickType(data, length);
    // An unreadable type leaves the stored identity as it is, and the device information is still
    // requested below, so the chain goes on.
    if (!read) {
        sm_trace_l4(TRACE_MOD_UPGRADE, "ProcessSaveCamTypeCmd()- unknown stick type.\r\n");
    } else if (differs(stick_, *read)) {
        // readStickType returns 0 as the sequence number, so the stored one is carried over until
        // the device information replaces it.
        const uint16_t sequence = stick_.m_wSequenceNumber;
        stick_ = *read;
        stick_.m_wSequenceNumber = sequence;
        imageDownloaded_ = false;
    }
    sendLetters(SAS_TAG_DEVICE_INFO, "GCIN");
}

void UpgradeMachine::ProcessSaveCamInfoCmd(const uint8_t *data, uint32_t length) {
    if (!hasData("ProcessSaveCamInfoCmd", data, length) ||
        !acceptedIn("ProcessSaveCamInfoCmd", {SAS_UPGRADE_STATE_STICK_READY})) {
        return;
    }
    // The number may be 0 when the text holds none. The identity still counts as complete, but
    // fits is then false for every image.
    stick_.m_wSequenceNumber = readSequenceNumber(data, length);
    enter(SAS_UPGRADE_STATE_IDENTITY_COMPLETE);
    // Catches up on a request that came in STICK_READY, where SAS_UPGRADE_Evaluate returned
    // without doing anything.
    if (upgradeRequested_) {
        SAS_UPGRADE_Evaluate();
    }
}

void UpgradeMachine::ProcessReqCamNewVerCmd(const uint8_t *data, uint32_t length) {
    if (!hasData("ProcessReqCamNewVerCmd", data, length) ||
        !acceptedIn("ProcessReqCamNewVerCmd",
                    {SAS_UPGRADE_STATE_STICK_READY, SAS_UPGRADE_STATE_IDENTITY_COMPLETE,
                     SAS_UPGRADE_STATE_EVALUATED, SAS_UPGRADE_STATE_IMAGE_ACCEPTED,
                     SAS_UPGRADE_STATE_STICK_NOTIFIED, SAS_UPGRADE_STATE_EVALUATING})) {
        return;
    }
    // Remembered even for an incomplete request, so that ProcessSaveCamInfoCmd can evaluate once
    // the identity is known.
    upgradeRequested_ = true;
    if (isCompleteNewVersionRequest(data, length)) {
        // A complete request ends the loader phase. The mark must fall before the evaluation,
        // which would otherwise serve the loader instead of reporting to the user interface.
        loaderRunning_ = false;
        clearLoaderData();
        sendByteEvent(EVENT_STICK_RUN_LOADER, 0);
        SAS_UPGRADE_Evaluate();
    }
    // SAS_UPGRADE_Evaluate never enters STICK_NOTIFIED, so this is the state in which the request
    // arrived: a stick that asks again is offered the image again.
    if (state() == SAS_UPGRADE_STATE_STICK_NOTIFIED && imageDownloaded_) {
        notifyStick();
    }
}

void UpgradeMachine::ProcessTriggerCmd(const uint8_t *data, uint32_t length) {
    if (!acceptedIn("ProcessTriggerCmd", {SAS_UPGRADE_STATE_STICK_NOTIFIED})) {
        return;
    }
    const std::optional<uint8_t> trigger = triggerByte(data, length);
    if (!trigger) {
        sm_trace_l4(TRACE_MOD_UPGRADE, "ProcessTriggerCmd()- invalid parameters \r\n");
        return;
    }
    const uint8_t startsLoader = *trigger == kTriggerStartsLoader ? 1 : 0;
    sendByteEvent(EVENT_STICK_TRIGGER_STATUS, startsLoader);
    // Only the trigger value that starts the loader is answered, and the answer tells the stick
    // whether an image is there.
    if (startsLoader != 0) {
        sendToStick(SAS_TAG_UPGRADE,
                    triggerAnswer(imageDownloaded_ ? kImageDownloaded : kNoImageDownloaded));
    }
    // Back to STICK_READY in both cases, because there the loader's start message is accepted and
    // marks the loader as running.
    enter(SAS_UPGRADE_STATE_STICK_READY);
}

void UpgradeMachine::ProcessCorruptedCmd() {
    if (!acceptedIn("ProcessCorruptedCmd",
                    {SAS_UPGRADE_STATE_STICK_READY, SAS_UPGRADE_STATE_IDENTITY_COMPLETE,
                     SAS_UPGRADE_STATE_IMAGE_ACCEPTED})) {
        return;
    }
    upgradeRequested_ = true;
    // The command still reads as started only while that start is unanswered, since
    // SendUpgradeData clears it after answering. Such a pending start counts as a running loader.
    if (lastLoader_.command == kLoaderStarted) {
        loaderStarted();
    }
    // Takes effect in IDENTITY_COMPLETE only. In STICK_READY the mark set above brings the
    // evaluation when the device information arrives.
    SAS_UPGRADE_Evaluate();
}

void UpgradeMachine::ProcessReqNewSwDataCmd(const uint8_t *data, uint32_t length) {
    const std::optional<LoaderMessage> message = readLoaderMessage(data, length);
    if (!message) {
        sm_trace_l4(TRACE_MOD_UPGRADE,
                    "ProcessReqNewSwDataCmd()- refused loader message of %u bytes.\r\n", length);
        return;
    }
    // Stored before the state is looked at, so even a message that this state does not answer
    // stays pending. A block request that comes in EVALUATED is answered once the download is
    // finished.
    lastLoader_ = *message;
    switch (state()) {
    case SAS_UPGRADE_STATE_STICK_READY:
    case SAS_UPGRADE_STATE_IDENTITY_COMPLETE:
        upgradeRequested_ = true;
        if (message->command == kLoaderStarted) {
            loaderStarted();
        }
        SAS_UPGRADE_Evaluate();
        break;
    case SAS_UPGRADE_STATE_SERVING_LOADER:
        if (message->command == kLoaderFailed) {
            sendFailureStatus(message->resultCode);
        } else if (message->command == kLoaderDone) {
            // The loader is done with the image, so the mark falls and later block requests stay
            // unanswered until another download. The state remains SERVING_LOADER, where start and
            // time messages are still answered.
            imageDownloaded_ = false;
            sendByteEvent(EVENT_STICK_UPGRADE_STATUS, 1);
        } else {
            SendUpgradeData();
        }
        break;
    case SAS_UPGRADE_STATE_EVALUATED:
        if (message->command == kLoaderFailed) {
            sendFailureStatus(message->resultCode);
        }
        break;
    default:
        // With an empty list the check cannot succeed; it is called only for its trace of the
        // refusal.
        acceptedIn("ProcessReqNewSwDataCmd", {});
        break;
    }
}

void UpgradeMachine::ProcessNotifyNewSWParamCmd(const uint8_t *data, uint32_t length) {
    if (!hasData("ProcessNotifyNewSWParamCmd", data, length) ||
        !acceptedIn("ProcessNotifyNewSWParamCmd", {SAS_UPGRADE_STATE_EVALUATED})) {
        return;
    }
    // Overwritten before the check, so parameters that describe no image also make a previously
    // stored image unusable.
    image_ = readImageParameters(data, length);
    if (!describesImage(image_)) {
        sm_trace_l4(TRACE_MOD_UPGRADE,
                    "ProcessNotifyNewSWParamCmd()- invalid hardware version 0x%X.\r\n",
                    image_.m_wHardwareVersion);
        return;
    }
    // The file is already there and the loader waits, so its pending message is answered at once,
    // without asking the user interface for another download.
    if (imageDownloaded_ && loaderRunning_ && fits()) {
        sm_trace_l8(TRACE_MOD_UPGRADE, "ProcessNotifyNewSWParamCmd()- stick is in loader, no need "
                                       "to notify UI to download sw.\r\n");
        enter(SAS_UPGRADE_STATE_SERVING_LOADER);
        SendUpgradeData();
        return;
    }
    const uint8_t newer = fits() ? 1 : 0;
    sendByteEvent(EVENT_STICK_UPDATE_AVAILABLE, newer);
    // Without a loader and without a newer image there is nothing to choose, so the round ends. In
    // the other cases the state stays EVALUATED, which accepts the user's choice or a finished
    // download.
    if (!loaderRunning_ && newer == 0) {
        enter(SAS_UPGRADE_STATE_STICK_READY);
    }
}

void UpgradeMachine::ProcessUserChooseCmd(const uint8_t *data, uint32_t length) {
    if (!hasData("ProcessUserChooseCmd", data, length) ||
        !acceptedIn("ProcessUserChooseCmd", {SAS_UPGRADE_STATE_EVALUATED})) {
        return;
    }
    // Only the first byte counts, and hasData has made sure that it exists.
    enter(data[0] != 0 ? SAS_UPGRADE_STATE_IMAGE_ACCEPTED : SAS_UPGRADE_STATE_STICK_READY);
}

void UpgradeMachine::ProcessFinishToDownloadCmd(const uint8_t *data, uint32_t length) {
    if (!hasData("ProcessFinishToDownloadCmd", data, length) ||
        !acceptedIn("ProcessFinishToDownloadCmd",
                    {SAS_UPGRADE_STATE_EVALUATED, SAS_UPGRADE_STATE_IMAGE_ACCEPTED,
                     SAS_UPGRADE_STATE_SERVING_LOADER})) {
        return;
    }
    // A path of exactly SAS_UPGRADE_PATH_MAX bytes is accepted, because the buffer has one more
    // byte for the terminator written below.
    if (length > SAS_UPGRADE_PATH_MAX) {
        sm_trace_l4(TRACE_MOD_UPGRADE,
                    "ProcessFinishToDownloadCmd()- image path of %u bytes is too long.\r\n",
                    length);
        return;
    }
    std::memcpy(imagePath_, data, length);
    imagePath_[length] = '\0';
    // While the loader is being served, a new path replaces the old one and the pending message is
    // tried again, for example a block that could not be read from the former path.
    if (state() == SAS_UPGRADE_STATE_SERVING_LOADER) {
        SendUpgradeData();
        return;
    }
    imageDownloaded_ = true;
    // A running loader gets its answer directly; otherwise the stick must first be told about the
    // new software and send its trigger.
    if (loaderRunning_) {
        enter(SAS_UPGRADE_STATE_SERVING_LOADER);
        SendUpgradeData();
    } else {
        notifyStick();
    }
}

void UpgradeMachine::ProcessReTriggerCmd() {
    if (!acceptedIn("ProcessReTriggerCmd",
                    {SAS_UPGRADE_STATE_SERVING_LOADER, SAS_UPGRADE_STATE_STICK_READY,
                     SAS_UPGRADE_STATE_IDENTITY_COMPLETE})) {
        return;
    }
    if (!imageUsable()) {
        sm_trace_l4(TRACE_MOD_UPGRADE, "ProcessReTriggerCmd()- no image downloaded.\r\n");
        return;
    }
    // With a running loader and a newer image this repeats the service of the pending message;
    // otherwise the stick is offered the image again.
    if (!serveLoaderIfFitting()) {
        notifyStick();
    }
}

// The other handlers call this freely, since it returns at once unless the identity has just been
// completed. It leaves the state at SERVING_LOADER or EVALUATED, so a second call in the same
// round does nothing.
void UpgradeMachine::SAS_UPGRADE_Evaluate() {
    if (state() != SAS_UPGRADE_STATE_IDENTITY_COMPLETE) {
        return;
    }
    enter(SAS_UPGRADE_STATE_EVALUATING);
    sendByteEvent(EVENT_STICK_STORED, 1);
    // EVALUATED is entered even without an image, because only there can the user interface
    // deliver the parameters of one.
    if (!imageUsable()) {
        sendNoUpgradeSoftware();
        enter(SAS_UPGRADE_STATE_EVALUATED);
        return;
    }
    if (!serveLoaderIfFitting()) {
        enter(SAS_UPGRADE_STATE_EVALUATED);
        sendByteEvent(EVENT_STICK_UPDATE_AVAILABLE, fits() ? 1 : 0);
    }
}

// Answers from lastLoader_ and not from an argument, so that it can be called when a message
// arrives as well as when the image does. A block request without a downloaded image gets no
// answer and stays pending.
void UpgradeMachine::SendUpgradeData() {
    if (!loaderRunning_) {
        sm_trace_l4(TRACE_MOD_UPGRADE, "SendUpgradeData()- stick is not run loader app. \r\n");
        return;
    }
    if (lastLoader_.command != kLoaderBlockRequest || !imageDownloaded_) {
        if (lastLoader_.command == kLoaderStarted) {
            sendToStick(SAS_TAG_UPGRADE, loaderStartAnswer());
            // Keeps a later call from answering the same start twice, and ProcessCorruptedCmd from
            // taking it for a new one. A time request is not cleared: another call would answer it
            // with the then current time.
            lastLoader_.command = 0;
        } else if (lastLoader_.command == kLoaderTimeRequest) {
            OSAL_LocalTime now;
            OSAL_GetLocalTime(&now);
            sendToStick(SAS_TAG_UPGRADE, loaderTimeAnswer(now));
        }
        return;
    }
    // A length of 0 marks a request that has already been served.
    if (lastLoader_.blockLength != 0) {
        sendImageBlock();
    }
}

void UpgradeMachine::sendImageBlock() {
    const uint32_t length = lastLoader_.blockLength;
    // The length lies between 1 and kLargestBlock, because readLoaderMessage refuses other
    // requests.
    auto *block = static_cast<uint8_t *>(SM_Malloc(length));
    if (block == nullptr) {
        sm_trace_l4(TRACE_MOD_UPGRADE, "SendUpgradeData()- malloc memory failed.\r\n");
        return;
    }
    const BlockReadResult read = readImageBlock(imagePath_, lastLoader_.offset, block, length);
    if (read.outcome == BlockRead::Read) {
        SAS_Dongle_SendMsg(SAS_TAG_UPGRADE, block, length);
        // Marks the block as sent. After a failed allocation or read the length stays, so a
        // retrigger or a new path can serve the same request again.
        lastLoader_.blockLength = 0;
    } else {
        reportUnreadBlock(read, lastLoader_.offset, length);
    }
    SM_Free(block);
}

// True means that the state is now SERVING_LOADER, not that something was sent: SendUpgradeData
// may find nothing to answer.
bool UpgradeMachine::serveLoaderIfFitting() {
    if (!loaderRunning_ || !fits()) {
        return false;
    }
    enter(SAS_UPGRADE_STATE_SERVING_LOADER);
    SendUpgradeData();
    return true;
}

void UpgradeMachine::notifyStick() {
    enter(SAS_UPGRADE_STATE_STICK_NOTIFIED);
    // The stick gets its own sub-variant back, not the image's, since fits does not compare the
    // two.
    sendToStick(SAS_TAG_UPGRADE, newSoftwareParameters(image_, stick_.m_wSubVariant));
}

// The module's menus would cover the loader's work: they stay hidden until
// the stick is removed.
void UpgradeMachine::loaderStarted() {
    loaderRunning_ = true;
    MMI_SetDisplayEnable(0);
    sendByteEvent(EVENT_STICK_RUN_LOADER, 1);
}

// Drops whatever the loader asked last, so that a message from before a reset or a new version
// request is not answered afterwards.
void UpgradeMachine::clearLoaderData() {
    lastLoader_ = LoaderMessage{};
}

// Needs both halves: the download mark falls with another stick model or a finished upgrade, the
// parameters with a reset.
bool UpgradeMachine::imageUsable() const {
    return imageDownloaded_ && describesImage(image_);
}

bool UpgradeMachine::fits() const {
    // False also when either sequence number is 0 or 0xFFFF, so a stick of unknown software
    // version is never reported as having an update.
    return SAS_UPGRADE_IsNewer(&stick_, &image_) == 1;
}

bool UpgradeMachine::acceptedIn(const char *handler, std::initializer_list<uint8_t> states) const {
    const uint8_t current = state();
    if (std::find(states.begin(), states.end(), current) != states.end()) {
        return true;
    }
    sm_trace_l4(TRACE_MOD_UPGRADE, "%s()- no need to process, upgrade state is %d.\r\n", handler,
                current);
    return false;
}

void UpgradeMachine::enter(uint8_t state) {
    // The state is atomic because state() is public and may be read from another task. The other
    // members have no such protection and belong to the task that runs handle.
    state_.store(state);
}

} // namespace tavello::upgrade
