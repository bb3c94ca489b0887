// Feeds arbitrary PES packets to the DVB subtitle decoder: the PES header
// checks, the segment walk and every segment processor, down to the images
// of the display sets. An input is the composition and ancillary page ids
// (16 bits each), then packets, each preceded by its length in 16 bits (cut
// to what is left), so that packets may disagree with their own length.
#include "caption_fuzz_support.h"
#include "play/caption/subtitle_decoder.h"
#include "runtime/sm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tavello::fuzz::StartCaptionModule();
    constexpr size_t kPageIds = 4;
    if (size < kPageIds) {
        return 0;
    }
    subtitleSetPageID(SM_ReadU16BE(data), SM_ReadU16BE(data + 2));
    tavello::fuzz::ForEachPacket(data + kPageIds, size - kPageIds,
                                 tavello::caption::subtitle::DecodePesNow);
    // The next input starts from the decoder as start-up left it.
    tavello::caption::subtitle::RestartDecoder();
    return 0;
}
