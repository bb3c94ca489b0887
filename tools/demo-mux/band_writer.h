// Makes the demo band in a folder: the stream of each PLP (its encoded
// pictures and sound, taken from the cache or encoded first, with tables
// and captions made anew for the given time) and the virtual stick's
// configuration "stick.json" beside them.
#ifndef TAVELLO_TOOLS_DEMO_MUX_BAND_WRITER_H
#define TAVELLO_TOOLS_DEMO_MUX_BAND_WRITER_H

#include <cstdint>
#include <string>

namespace tavello::demomux {

inline constexpr char kStickConfigName[] = "stick.json";

struct BandRequest {
    std::string outFolder;
    std::string cacheFolder;
    int64_t nowUtc;
};

// False, with the reason in *error, when a stream cannot be encoded or the
// files cannot be written.
bool WriteDemoBand(const BandRequest &request, std::string *error);

} // namespace tavello::demomux

#endif
