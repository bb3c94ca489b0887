// Unit processing of the main task.
#include "teletext_decoder.h"

#include "caption_host.h"
#include "play/caption/caption_mode.h"
#include "teletext_pages.h"
#include "teletext_row_cache.h"
#include "teletext_screen.h"
#include "teletext_store.h"
#include "teletext_subtitle.h"
#include "teletext_unit.h"

#include <cstring>

namespace tavello::caption::teletext {
namespace {

// data_identifier values of EBU teletext data (EN 300 472).
constexpr uint8_t kFirstDataIdentifier = 0x10;
constexpr uint8_t kLastDataIdentifier = 0x1F;
constexpr uint32_t kUnitHeaderBytes = 2; // data_unit_id and data_unit_length
constexpr uint32_t kNoPage = 0xFF;
constexpr uint32_t kClockColumn = 39;
constexpr uint8_t kSubtitleLastRow = 24;

// The page of the last header of each magazine (1-8); kNoPage before the
// first header and after a header whose page number is not decimal.
uint32_t g_magazinePage[kMagazines + 1] = {kNoPage, kNoPage, kNoPage, kNoPage, kNoPage,
                                           kNoPage, kNoPage, kNoPage, kNoPage};
uint8_t g_lastClockCharacter = 0;
// The page on screen (100-899) when rows of it were stored after it was last
// drawn; kNothingUndrawn otherwise.
constexpr uint32_t kNothingUndrawn = 0;
uint32_t g_undrawnPage = kNothingUndrawn;

struct DecodedUnit {
    UnitAddress address;
    PageHeader header;
    bool isHeader;
};

bool Decode(const uint8_t *unit, DecodedUnit *decoded) {
    if (unit[1] != kUnitLength || !DecodeAddress(unit, &decoded->address)) {
        return false;
    }
    decoded->isHeader = decoded->address.packet == kHeaderRow;
    return !decoded->isHeader || DecodeHeader(unit, &decoded->header);
}

uint32_t PageOf(const PageHeader &header) {
    if (header.tens > 9 || header.units > 9) {
        return kNoPage;
    }
    return header.tens * 10u + header.units;
}

uint8_t *CopyUnit(const uint8_t *unit, uint32_t blockBytes) {
    auto *block = static_cast<uint8_t *>(host::MemoryAllocate(blockBytes));
    if (block != nullptr) {
        std::memset(block, 0, blockBytes);
        std::memcpy(block, unit, kUnitSize);
    }
    return block;
}

void Hand(JobSink sink, const DrawJob &job) {
    if (!sink(job)) {
        host::MemoryFree(job.units);
    }
}

void StoreUnit(const DecodedUnit &decoded, const uint8_t *unit) {
    uint32_t magazine = decoded.address.magazine;
    uint32_t page = g_magazinePage[magazine];
    uint32_t row = decoded.address.packet;
    if (page == kNoPage || row > kLastDisplayRow) {
        return;
    }
    if (decoded.isHeader && (decoded.header.erasePage || decoded.header.updatePage)) {
        ErasePage(magazine, page);
    }
    WriteRow(magazine, page, row, unit);
    uint32_t number = magazine * 100 + page;
    if (number == CurrentPage()) {
        g_undrawnPage = number;
        if (row == kLastDisplayRow) {
            RequestRedraw();
        }
    }
}

void DrawPageOnScreen(JobSink sink) {
    uint32_t current = CurrentPage();
    auto *block = static_cast<uint8_t *>(host::MemoryAllocate(kPageBlockBytes));
    if (block == nullptr) {
        return;
    }
    PageRead read = ReadPage(block, current / 100, current % 100);
    g_undrawnPage = kNothingUndrawn;
    ClearScreen();
    if (read.rows < 2) {
        SetSearching(true);
        AnimationStep();
        host::MemoryFree(block);
        return;
    }
    EndAnimation();
    SetSearching(false);
    Hand(sink, DrawJob{kPageJob, kWholePageJob, read.rows, block});
}

// A header ends the transmission of the page before it in its magazine, and
// in every magazine when the magazines are sent one after the other (serial
// transmission, C11). The page on screen is drawn when such a header ends
// it after rows of it came, before the header may erase it: a page without
// row 23 is drawn once it is whole.
void EndTransmission(uint8_t magazine, bool serial, JobSink sink) {
    uint32_t current = CurrentPage();
    if (g_undrawnPage != current || (!serial && magazine != current / 100)) {
        return;
    }
    TakeRedraw();
    DrawPageOnScreen(sink);
}

void PassSubtitleRow(const DecodedUnit &decoded, const uint8_t *unit, uint64_t pts, JobSink sink) {
    uint32_t current = CurrentPage();
    uint32_t magazine = decoded.address.magazine;
    if (magazine != current / 100 || g_magazinePage[magazine] != current % 100 ||
        decoded.address.packet > kSubtitleLastRow) {
        return;
    }
    if (decoded.isHeader) {
        SelectSubtitleSet(decoded.header.national);
        if (decoded.header.erasePage) {
            ClearRowCache();
        }
    }
    uint8_t *block = CopyUnit(unit, kUnitSize);
    if (block != nullptr) {
        Hand(sink, DrawJob{kSubtitleRowJob, pts, 1, block});
    }
}

// Column 39 of a header holds the last digit of the clock's seconds.
void TickClock(const uint8_t *unit, JobSink sink) {
    uint8_t character = CharacterCode(UnitData(unit)[kClockColumn]);
    bool ticked =
        character == g_lastClockCharacter + 1 || (character == '0' && g_lastClockCharacter == '9');
    g_lastClockCharacter = character;
    if (!ticked) {
        return;
    }
    uint8_t *block = CopyUnit(unit, kClockBlockBytes);
    AnimationStep();
    if (block != nullptr) {
        Hand(sink, DrawJob{kPageJob, kClockJob, 1, block});
    }
}

} // namespace

void ProcessUnit(const uint8_t *unit, uint64_t pts, JobSink sink) {
    DecodedUnit decoded{};
    uint32_t mode = module_GetMode();
    if (!IsTeletextUnit(unit) || !Decode(unit, &decoded)) {
        // The rows after a header that cannot be read belong to a page that
        // is not known: they must not land in the page of the header before.
        if (decoded.isHeader) {
            g_magazinePage[decoded.address.magazine] = kNoPage;
            if (mode == TELECAPTION_MODE) {
                EndTransmission(decoded.address.magazine, false, sink);
            }
        }
        return;
    }
    if (decoded.isHeader) {
        g_magazinePage[decoded.address.magazine] = PageOf(decoded.header);
    }
    if (mode == TELECAPTION_MODE) {
        if (decoded.isHeader) {
            EndTransmission(decoded.address.magazine, decoded.header.serial, sink);
        }
        StoreUnit(decoded, unit);
        if (TakeRedraw()) {
            DrawPageOnScreen(sink);
        }
        if (decoded.isHeader) {
            TickClock(unit, sink);
        }
    } else if (mode == SUBTITLETEXT_MODE) {
        PassSubtitleRow(decoded, unit, pts, sink);
    }
}

void ProcessPayload(const uint8_t *payload, uint32_t length, uint64_t pts, JobSink sink) {
    if (length < 1 || payload[0] < kFirstDataIdentifier || payload[0] > kLastDataIdentifier ||
        module_GetMode() == DAFAULT_MODE) {
        return;
    }
    // Every unit is processed, however many the payload holds.
    uint32_t at = 1;
    while (at + kUnitHeaderBytes <= length) {
        const uint8_t *unit = payload + at;
        if (IsTeletextUnit(unit) && length - at >= kUnitSize) {
            ProcessUnit(unit, pts, sink);
        }
        at += kUnitHeaderBytes + unit[1];
    }
}

} // namespace tavello::caption::teletext
