// The play task's picture of the current service: up to 32 elementary
// streams, 2 teletext streams with their pages and 10 DVB subtitle items,
// rebuilt from every PMT; the lists the task announces from them, and the
// language table their language indexes come from.
#ifndef TAVELLO_PLAY_PLAY_TABLES_H
#define TAVELLO_PLAY_PLAY_TABLES_H

#include "play/es_info.h"
#include "play/play.h"
#include "stick/link/decoder_bridge.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>

namespace tavello::play {

inline constexpr size_t kMaxTeletextStreams = 2;
inline constexpr size_t kMaxSubtitles = 10;

class EsTable {
public:
    EsTable();

    // Takes the first unused entry: false when all 32 are in use.
    bool open(const EsInfo &info);
    // Every entry back to the free state.
    void closeAll();
    // Calls visit(const EsInfo &) for each used entry in table order, each
    // under its entry's lock, until visit returns false.
    template <typename Visit> void forEachUsed(Visit visit) const {
        for (const Slot &slot : slots_) {
            std::lock_guard<std::mutex> guard(slot.lock);
            if (slot.used && !visit(slot.info)) {
                return;
            }
        }
    }

private:
    struct Slot {
        EsInfo info;
        bool used;
        mutable std::mutex lock;
    };
    static void makeFree(Slot &slot);

    std::array<Slot, PLAY_MAX_ES> slots_;
};

struct CaptionTables {
    std::array<TeletextEntry, kMaxTeletextStreams> teletext{};
    uint8_t teletextCount = 0;
    std::array<DvbSubtitleEntry, kMaxSubtitles> subtitles{};
    uint8_t subtitleCount = 0;

    // Clears every entry; the counts stay.
    void clearEntries() {
        teletext = {};
        subtitles = {};
    }
};

struct PlayTables {
    EsTable es;
    CaptionTables captions;
};

// A teletext page that carries subtitles (types 2 and 5).
inline bool isSubtitlePage(const TeletextPageItem &page) {
    return page.teletextType == 2 || page.teletextType == 5;
}

// The lists the play task announces: the decoder stream lists of events 20
// to 22 and the stream information of event 12, built from the play tables.
struct DecodeChoice {
    EsList list{};
    // PID of the listed audio stream, ES_PID_NONE when none is listed.
    uint16_t audioPid = ES_PID_NONE;
    // Whether that stream was chosen by the rule rather than taken as the
    // service's first audio stream.
    bool audioChosen = false;
};

// The first video stream and the first audio stream that wanted() accepts,
// in table order; without such an audio stream the first audio stream.
DecodeChoice chooseStreams(const EsTable &table, uint16_t programNumber,
                           const std::function<bool(const EsInfo &)> &wanted);
// Every used audio and video stream, in table order.
EsList streamsToStop(const EsTable &table, uint16_t programNumber);
// The audio streams with a known language, then each teletext stream with
// its subtitle pages, then the subtitle items; at most 32 items.
MoreInfo_t streamInformation(const PlayTables &tables);

// The language table shared by the play task and the user interface's
// language labels: ISO 639 codes to the indexes 1-16.
// The index of the three code bytes (a code shorter than three letters ends
// in 0), or 0 when no row holds the code.
uint32_t languageIndexOf(const uint8_t code[3]);

} // namespace tavello::play

#endif
