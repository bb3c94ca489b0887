// What "dvbinfo -f <capture>" (Debian's dvbpsi-utils) prints of a capture's
// PAT and SDT: the oracle of the capture tests.
#ifndef TAVELLO_TESTS_SUPPORT_ORACLES_DVBINFO_VIEW_H
#define TAVELLO_TESTS_SUPPORT_ORACLES_DVBINFO_VIEW_H

#include "streamkit/section_builder.h"

#include <map>
#include <optional>
#include <string>

namespace tavello::test {

using namespace tavello::streamkit;

// The flags of a service entry of the SDT.
struct DvbinfoService {
    bool eitSchedule = false;
    bool eitPresent = false;
    int running = -1;
    bool freeCa = false;

    bool operator==(const DvbinfoService &other) const {
        return eitSchedule == other.eitSchedule && eitPresent == other.eitPresent &&
               running == other.running && freeCa == other.freeCa;
    }
};

struct DvbinfoView {
    uint16_t tsId = 0;
    int patVersion = -1;
    std::map<uint16_t, uint16_t> programs; // program number (not 0) -> PMT PID
    // Of the actual SDT:
    int sdtVersion = -1;
    int orgNetId = -1;
    std::map<uint16_t, Bytes> names; // service id -> service name
    std::map<uint16_t, DvbinfoService> services;
};

bool DvbinfoAvailable();
// Nothing when the tool cannot be run.
std::optional<DvbinfoView> RunDvbinfo(const std::string &capture);
// The parsing step, on the tool's output.
DvbinfoView ParseDvbinfo(const std::string &output);

} // namespace tavello::test

#endif
