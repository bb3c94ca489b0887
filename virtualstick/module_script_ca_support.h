// The module's CA support: answers ca_info_enq with its CA systems (none
// when refusing) and records every CA PMT the host sends, decoded.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_CA_SUPPORT_H
#define TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_CA_SUPPORT_H

#include "module_script.h"

namespace tavello::vstick {

// One descriptor loop of a CA PMT: the command id is there when the loop
// is not empty.
struct CaPmtLoop {
    std::optional<uint8_t> cmdId;
    std::vector<uint8_t> descriptors;
};

struct CaPmtStream {
    uint8_t streamType;
    uint16_t pid; // the 13 bits, without the reserved ones
    CaPmtLoop loop;
};

struct CaPmtRecord {
    uint8_t listManagement;
    uint16_t programNumber;
    uint8_t versionByte; // version and current_next, as in the PMT
    CaPmtLoop program;
    std::vector<CaPmtStream> streams;
    std::vector<uint8_t> body;
};

// Nothing when a length runs past the body.
std::optional<CaPmtRecord> decodeCaPmt(const std::vector<uint8_t> &body);

class CasScript : public RecordingScript {
public:
    explicit CasScript(std::vector<uint16_t> caSystemIds, bool refuse = false)
        : RecordingScript(refuse), caSystemIds_(std::move(caSystemIds)) {}
    // Every CA PMT received; one that did not decode is left out.
    std::vector<CaPmtRecord> caPmts() const;

protected:
    void onApdu(ModuleSessions &sessions, uint16_t ssnb, const apdu::Apdu &apdu) override;

private:
    const std::vector<uint16_t> caSystemIds_;
};

} // namespace tavello::vstick

#endif
