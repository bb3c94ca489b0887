// The virtual stick's configuration for the demo band (stick.json): the
// stick's identity and texts, and every multiplex with its PLP streams
// beside the file, played at kMuxBitrate with the time tables of the
// moment put in.
#ifndef TAVELLO_TOOLS_DEMO_MUX_STICK_CONFIG_H
#define TAVELLO_TOOLS_DEMO_MUX_STICK_CONFIG_H

#include "demo_band.h"

#include <string>

namespace tavello::demomux {

std::string StickConfigJson(const DemoBand &band);

} // namespace tavello::demomux

#endif
