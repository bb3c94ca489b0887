// Teletext and subtitle requests of the user interface, resolved against the
// tables of the current PMT and passed to the caption module.
#include "play/caption_glue.h"
#include "play_state.h"
#include "play_tables.h"
#include "runtime/sm_trace.h"

#include <cstring>
#include <optional>

namespace tavello::play {

namespace {

// Copies the record out because the bytes need not be aligned for an EsInfo. Fewer than 12 bytes
// are refused and extra bytes ignored; handler serves only the trace.
std::optional<EsInfo> readRequest(const char *handler, const uint8_t *data, uint32_t length) {
    EsInfo request{};
    if (data == nullptr || length < sizeof(request)) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "%s()- invalid parameters. \r\n", handler);
        return std::nullopt;
    }
    std::memcpy(&request, data, sizeof(request));
    return request;
}

bool sameStream(const EsInfo &a, const EsInfo &b) {
    return a.pid == b.pid && a.streamType == b.streamType;
}

// Returns a pointer into the tables, good only until the next PMT refills them. Entries are stored
// with kind 3, so a teletext subtitle request, which has kind 5, must pass false for kindMatters
// or it would never match.
const TeletextEntry *findTeletext(const CaptionTables &captions, const EsInfo &request,
                                  bool kindMatters) {
    for (size_t i = 0; i < captions.teletextCount; ++i) {
        const TeletextEntry &entry = captions.teletext[i];
        if (sameStream(entry.es, request) && (!kindMatters || entry.es.kind == request.kind)) {
            return &entry;
        }
    }
    return nullptr;
}

// One PID can carry several subtitle items, so the language has to agree as well as PID, stream
// type and kind. The first match in table order is started; without a match nothing happens.
void startDvbSubtitle(const CaptionTables &captions, const EsInfo &request) {
    for (size_t i = 0; i < captions.subtitleCount; ++i) {
        const DvbSubtitleEntry &entry = captions.subtitles[i];
        if (entry.es.kind == request.kind && sameStream(entry.es, request) &&
            entry.es.languageIndex == request.languageIndex) {
            ST_StartDvbSubtitle(entry);
            return;
        }
    }
}

void startTeletextSubtitle(const CaptionTables &captions, const EsInfo &request) {
    const TeletextEntry *entry = findTeletext(captions, request, false);
    if (entry == nullptr) {
        return;
    }
    for (size_t p = 0; p < entry->pageCount; ++p) {
        const TeletextPageItem &page = entry->pages[p];
        // The stream record has no language of its own, so each page's code is looked up. A
        // request with index 8 takes the first subtitle page coded "ger" or "deu"; index 0 takes
        // the first one whose code is not in the language table.
        if (isSubtitlePage(page) && languageIndexOf(page.language) == request.languageIndex) {
            ST_StartTeletextSubtitle(*entry, page.magazine, page.page);
            return;
        }
    }
}

} // namespace

// The kind is compared here, so only a request of kind 3 can start a teletext stream.
void processStartTeletext(const PlayState &state, const uint8_t *data, uint32_t length) {
    const std::optional<EsInfo> request = readRequest("ProcessStartTeletext", data, length);
    if (!request) {
        return;
    }
    if (const TeletextEntry *entry = findTeletext(state.tables.captions, *request, true)) {
        ST_StartTeletext(*entry);
    }
}

void processStopTeletext() {
    ST_StopTeletext();
}

void processSetSubtitle(const PlayState &state, const uint8_t *data, uint32_t length) {
    const std::optional<EsInfo> request = readRequest("ProcessSetSubtitle", data, length);
    if (!request) {
        return;
    }
    if (request->kind == ES_KIND_DVB_SUBTITLE) {
        startDvbSubtitle(state.tables.captions, *request);
    } else if (request->kind == ES_KIND_TELETEXT_SUBTITLE) {
        startTeletextSubtitle(state.tables.captions, *request);
    }
}

// Only the kind decides what is stopped; PID and language are not looked at, yet the whole record
// must be present for readRequest to accept it.
void processCloseSubtitle(const uint8_t *data, uint32_t length) {
    const std::optional<EsInfo> request = readRequest("ProcessCloseSubtitle", data, length);
    if (!request) {
        return;
    }
    if (request->kind == ES_KIND_DVB_SUBTITLE) {
        ST_StopDvbSubtitle();
    } else if (request->kind == ES_KIND_TELETEXT_SUBTITLE) {
        ST_StopTeletextSubtitle();
    }
}

} // namespace tavello::play
