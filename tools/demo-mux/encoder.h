// The pictures and tones of a PLP's services, encoded by the ffmpeg program
// into one constant-rate transport stream (kMuxBitrate) that already uses
// the services' PIDs. Encoding takes seconds, so each result is kept in a
// cache folder under a name that changes with the command line.
#ifndef TAVELLO_TOOLS_DEMO_MUX_ENCODER_H
#define TAVELLO_TOOLS_DEMO_MUX_ENCODER_H

#include "demo_band.h"

#include <string>
#include <vector>

namespace tavello::demomux {

// The ffmpeg command line that writes the PLP's stream to output.
std::vector<std::string> EncoderArguments(const DemoPlp &plp, const std::string &output);

// The path of the PLP's encoded stream in the cache folder, encoded first
// when it is not there; empty, with the reason in *error, when ffmpeg fails.
// Several processes may ask at once: one encodes, the others wait for it.
std::string EncodedStream(const DemoMultiplex &mux, const DemoPlp &plp,
                          const std::string &cacheFolder, std::string *error);

} // namespace tavello::demomux

#endif
