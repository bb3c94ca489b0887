// The stream table, the lists built from the play tables and the language
// table.
#include "play_tables.h"

#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

namespace tavello::play {

// Keeps the elementary streams in fixed slots and derives from them the lists the play task
// announces. Streams enter through open() until closeAll() frees the slots, and the list builders
// walk the used slots with callbacks whose false result ends the walk. A callback runs under its
// slot's lock, so it must not call open() or closeAll() on the same table. Language codes are
// turned into row indexes, with 0 for no match.
EsTable::EsTable() {
    for (Slot &slot : slots_) {
        makeFree(slot);
    }
}

// Takes no lock itself: closeAll() holds the slot's lock around it, and during construction no
// other thread can use the table yet.
void EsTable::makeFree(Slot &slot) {
    slot.info = EsInfo{ES_KIND_OTHER, 0, ES_PID_NONE, 0, 0};
    slot.used = false;
}

bool EsTable::open(const EsInfo &info) {
    for (Slot &slot : slots_) {
        // Test and claim happen under one lock, so two callers cannot take the same slot. A PID
        // already in the table is not looked for and takes a second slot.
        std::lock_guard<std::mutex> guard(slot.lock);
        if (!slot.used) {
            slot.used = true;
            slot.info = info;
            return true;
        }
    }
    return false;
}

void EsTable::closeAll() {
    for (Slot &slot : slots_) {
        std::lock_guard<std::mutex> guard(slot.lock);
        makeFree(slot);
    }
}

static_assert(offsetof(EsList, count) == 192, "EsList count at 192");
static_assert(offsetof(EsList, programNumber) == 194, "EsList program number at 194");

namespace {

// A full list stays unchanged, and the false result keeps chooseStreams() from marking the stream
// as listed.
bool append(EsList &list, const EsInfo &stream) {
    if (list.count >= ES_LIST_MAX_ENTRIES) {
        return false;
    }
    list.entries[list.count++] = EsListEntry{1, stream.pid, stream.streamType};
    return true;
}

bool append(MoreInfo_t &info, const EsInfo &item) {
    if (info.count >= PLAY_MAX_ES) {
        return false;
    }
    info.items[info.count++] = item;
    return true;
}

} // namespace

DecodeChoice chooseStreams(const EsTable &table, uint16_t programNumber,
                           const std::function<bool(const EsInfo &)> &wanted) {
    DecodeChoice choice;
    choice.list.programNumber = programNumber;
    bool videoListed = false;
    std::optional<EsInfo> firstAudio;
    table.forEachUsed([&](const EsInfo &stream) {
        if (stream.kind == ES_KIND_VIDEO && !videoListed) {
            videoListed = append(choice.list, stream);
        } else if (stream.kind == ES_KIND_AUDIO && !choice.audioChosen) {
            // Copied, because the slot's lock guards the reference only during this visit and the
            // fallback is needed after the walk.
            if (!firstAudio) {
                firstAudio = stream;
            }
            if (wanted(stream) && append(choice.list, stream)) {
                choice.audioChosen = true;
                choice.audioPid = stream.pid;
            }
        }
        return choice.list.count < ES_LIST_MAX_ENTRIES && !(videoListed && choice.audioChosen);
    });
    // With video 100 and audio 101 and 102, where wanted() accepts only 102, the list is 100, 102.
    // If it accepts neither, 101 is appended here and audioChosen stays false.
    if (!choice.audioChosen && firstAudio && append(choice.list, *firstAudio)) {
        choice.audioPid = firstAudio->pid;
    }
    return choice;
}

EsList streamsToStop(const EsTable &table, uint16_t programNumber) {
    EsList list{};
    list.programNumber = programNumber;
    table.forEachUsed([&](const EsInfo &stream) {
        if (stream.kind == ES_KIND_AUDIO || stream.kind == ES_KIND_VIDEO) {
            append(list, stream);
        }
        return list.count < ES_LIST_MAX_ENTRIES;
    });
    return list;
}

MoreInfo_t streamInformation(const PlayTables &tables) {
    MoreInfo_t info{};
    tables.es.forEachUsed([&](const EsInfo &stream) {
        if (stream.kind == ES_KIND_AUDIO && stream.languageIndex != 0) {
            append(info, stream);
        }
        return info.count < PLAY_MAX_ES;
    });
    const CaptionTables &captions = tables.captions;
    for (size_t i = 0; i < captions.teletextCount; ++i) {
        const TeletextEntry &entry = captions.teletext[i];
        append(info, entry.es);
        for (size_t p = 0; p < entry.pageCount; ++p) {
            if (isSubtitlePage(entry.pages[p])) {
                // A page item keeps its stream's PID but takes its language from the page. A
                // stream with pages of types 1, 2 and 5 gives three items while there is room:
                // itself and two pages.
                EsInfo page = entry.es;
                page.kind = ES_KIND_TELETEXT_SUBTITLE;
                page.languageIndex = languageIndexOf(entry.pages[p].language);
                append(info, page);
            }
        }
    }
    for (size_t i = 0; i < captions.subtitleCount; ++i) {
        append(info, captions.subtitles[i].es);
    }
    return info;
}

namespace {

struct LanguageRow {
    uint32_t index;
    std::string_view codes[6];
};

// Case-sensitive, exact: "it" matches only a code whose third byte is 0.
constexpr LanguageRow kLanguages[] = {
    {1, {"eng", "ang", "enm"}},
    {2, {"cze", "ces"}},
    {3, {"slk", "slo"}},
    {4, {"tur"}},
    {5, {"chi", "zho"}},
    {6, {"dut", "nld", "dum"}},
    {7, {"rus"}},
    {8, {"ger", "deu", "nds", "gmh", "goh", "gem"}},
    {9, {"pol"}},
    {10, {"ukr"}},
    {11, {"hrv", "scr"}},
    {12, {"fre", "fra", "frm", "fro"}},
    {13, {"ita", "it"}},
    {14, {"fin", "fi"}},
    {15, {"und"}},
    {16, {"mis"}},
};

} // namespace

uint32_t languageIndexOf(const uint8_t code[3]) {
    const auto *text = reinterpret_cast<const char *>(code);
    const std::string_view wanted(text, strnlen(text, 3));
    // Unfilled places in a row are empty views, so without this check an empty code would match
    // the first row's fourth place and return 1.
    if (wanted.empty()) {
        return 0;
    }
    for (const LanguageRow &row : kLanguages) {
        for (std::string_view candidate : row.codes) {
            if (candidate == wanted) {
                return row.index;
            }
        }
    }
    return 0;
}

} // namespace tavello::play
