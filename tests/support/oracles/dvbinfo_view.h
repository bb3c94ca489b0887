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

struct DvbinfoView {
    uint16_t tsId = 0;
    std::map<uint16_t, uint16_t> programs; // program number (not 0) -> PMT PID
    std::map<uint16_t, Bytes> names;       // service id -> service name of the actual SDT
};

bool DvbinfoAvailable();
// Nothing when the tool cannot be run.
std::optional<DvbinfoView> RunDvbinfo(const std::string &capture);
// The parsing step, on the tool's output.
DvbinfoView ParseDvbinfo(const std::string &output);

} // namespace tavello::test

#endif
