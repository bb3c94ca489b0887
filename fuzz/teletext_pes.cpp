// Feeds arbitrary PES packets to the teletext intake and decodes them as the
// main task and the drawing task would: unit checks, the page store, page
// drawing with links, the header clock and the subtitle rows with their
// images. An input is a mode byte (bit 0: teletext subtitles, else pages),
// the page to show (16 bits), then packets, each preceded by its length in
// 16 bits (cut to what is left).
#include "caption_fuzz_support.h"
#include "play/caption/teletext.h"
#include "play/caption_glue.h"
#include "runtime/sm.h"

namespace {

TeletextEntry Entry() {
    TeletextEntry entry{};
    entry.es.kind = ES_KIND_TELETEXT; // PID 0: no PES filter
    return entry;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    tavello::fuzz::StartCaptionModule();
    constexpr size_t kHeader = 3;
    if (size < kHeader) {
        return 0;
    }
    if ((data[0] & 1) != 0) {
        ST_StartTeletextSubtitle(Entry(), 1, 0x00);
    } else {
        ST_StartTeletext(Entry());
    }
    ST_TeletextSetPage(100 + SM_ReadU16BE(data + 1) % 800);
    tavello::fuzz::ForEachPacket(data + kHeader, size - kHeader,
                                 tavello::caption::teletext::DecodePesNow);
    ST_StopAllCaption();
    return 0;
}
