// The play task's picture of the current service: up to 32 elementary
// streams, 2 teletext streams with their pages and 10 DVB subtitle items,
// rebuilt from every PMT.
#ifndef TAVELLO_PLAY_PLAY_TABLES_H
#define TAVELLO_PLAY_PLAY_TABLES_H

#include "play/es_info.h"
#include "play/play.h"

#include <array>
#include <cstdint>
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

} // namespace tavello::play

#endif
