#include "teletext_pages.h"

#include "streamkit/teletext_builder.h"

#include <cstdio>
#include <ctime>
#include <utility>

namespace tavello::demomux {

namespace {

namespace ttx = streamkit::teletext;

constexpr uint8_t kGermanOption = 1; // C12 C13 C14 = 0 0 1
constexpr uint8_t kPageUnit = 0x02;
constexpr uint8_t kSubtitleUnit = 0x03;
constexpr uint8_t kStuffingUnit = 0xFF;
constexpr size_t kUnitSize = 46;
// A PES packet of 4 n - 1 data units fills n x 184 bytes exactly; 15 units
// make four TS packets.
constexpr size_t kUnitsPerPes = 15;
constexpr uint64_t kCycleMs = 1000;
constexpr uint64_t kPesSpacingMs = 20;
constexpr uint8_t kLastRow = 23;
constexpr uint8_t kTimeFillingPage = 0xFF;

// Spacing attributes.
constexpr char kRed = '\x01';
constexpr char kGreen = '\x02';
constexpr char kYellow = '\x03';
constexpr char kCyan = '\x06';
constexpr char kWhite = '\x07';
constexpr char kEndBox = '\x0A';
constexpr char kStartBox = '\x0B';
constexpr char kDoubleHeight = '\x0D';

struct Page {
    uint8_t magazine;
    uint8_t page; // tens and units as two hex digits
    std::vector<std::pair<uint8_t, std::string>> rows;
};

std::string Title(char colour, const std::string &text) {
    return std::string{kDoubleHeight, colour} + text;
}

std::string Colour(char colour, const std::string &text) {
    return std::string{colour} + text;
}

// The colour keys' row, the same on every page.
std::pair<uint8_t, std::string> KeysRow() {
    return {kLastRow, std::string{kRed} + "Nachr. " + kGreen + "Wetter " + kYellow + "Sport " +
                          kCyan + "Index"};
}

std::vector<Page> MagazineOne(const DemoService &service) {
    return {
        {1,
         0x00,
         {{1, Title(kYellow, "Tavello Text")},
          {3, Colour(kWhite, service.name)},
          {5, Colour(kWhite, "Nachrichten ................ 101")},
          {6, Colour(kWhite, "Wetter ..................... 102")},
          {7, Colour(kWhite, "Sport ...................... 103")},
          {8, Colour(kWhite, "Untertitel ................. 888")},
          KeysRow()}},
        {1,
         0x01,
         {{1, Title(kCyan, "Nachrichten")},
          {3, Colour(kWhite, "Br\xC3\xBC"
                             "cke \xC3\xBC"
                             "ber die Ems er\xC3\xB6"
                             "ffnet")},
          {5, Colour(kWhite, "Stra\xC3\x9F"
                             "enbahn f\xC3\xA4hrt wieder")},
          {7, Colour(kWhite, "\xC3\x84rzte loben neue Klinik")},
          {9, Colour(kWhite, "\xC3\x96"
                             "ffnungszeiten: \xC2\xA7 3 gilt")},
          KeysRow()}},
        {1,
         0x02,
         {{1, Title(kCyan, "Wetter")},
          {3, Colour(kYellow, "Sonnig bei 24\xC2\xB0")},
          {5, Colour(kWhite, "S\xC3\xBC"
                             "den: Gewitter m\xC3\xB6glich")},
          {7, Colour(kWhite, "N\xC3\xA4"
                             "chte k\xC3\xBChl, 12\xC2\xB0")},
          KeysRow()}},
        {1,
         0x03,
         {{1, Title(kCyan, "Sport")},
          {3, Colour(kWhite, "Fu\xC3\x9F"
                             "ball: K\xC3\xB6ln - Gladbach 2:1")},
          {5, Colour(kWhite, "\xC3\x9C"
                             "berraschung beim Tennis")},
          {7, Colour(kWhite, "Rudern: Gold f\xC3\xBCr M\xC3\xBCnchen")},
          KeysRow()}},
    };
}

// The subtitle shown from the given second of the loop on; none when it
// keeps the one before.
const char *SubtitleAt(uint64_t second) {
    switch (second) {
    case 0:
        return "Sch\xC3\xB6nen guten Abend!";
    case 2:
        return "Gr\xC3\xBC\xC3\x9F"
               "e aus dem Studio.";
    case 4:
        return "\xC3\x9C"
               "bertragung: Testbild und Ton";
    default:
        return nullptr;
    }
}

// "Tavello Eins HD  12.12. 08:31:05": columns 8-39 of a header row.
std::string HeaderText(const DemoService &service, int64_t utcSeconds) {
    const time_t time = static_cast<time_t>(utcSeconds);
    tm local{};
    localtime_r(&time, &local);
    char clock[16];
    std::strftime(clock, sizeof(clock), "%d.%m. %H:%M:%S", &local);
    char text[40];
    std::snprintf(text, sizeof(text), "%-16.16s %s", service.name.c_str(), clock);
    return text;
}

void AppendPage(std::vector<streamkit::Bytes> &units, const Page &page, const std::string &header) {
    ttx::HeaderFields fields = ttx::HeaderOf(page.magazine, page.page);
    fields.national = kGermanOption;
    fields.text = header;
    units.push_back(ttx::HeaderUnit(fields));
    for (const auto &[row, text] : page.rows) {
        units.push_back(ttx::RowUnit(page.magazine, row, GermanTeletext(text), kPageUnit));
        // The lower half of a double-height row covers the next row: a blank
        // one is sent there, as broadcasts do.
        if (text.find(kDoubleHeight) != std::string::npos && row < kLastRow) {
            units.push_back(
                ttx::RowUnit(page.magazine, static_cast<uint8_t>(row + 1), "", kPageUnit));
        }
    }
}

// Page 888 erased and written anew with the text in a box on row 22, then
// ended by a time-filling header (page FF) of magazine 8: in parallel
// transmission only another header of the magazine completes a page, and
// 888 is the magazine's only page.
void AppendSubtitle(std::vector<streamkit::Bytes> &units, const char *text) {
    ttx::HeaderFields fields = ttx::HeaderOf(8, 0x88);
    fields.national = kGermanOption;
    fields.erase = true;
    fields.unitId = kSubtitleUnit;
    units.push_back(ttx::HeaderUnit(fields));
    const std::string boxed =
        std::string{kStartBox, kStartBox} + GermanTeletext(text) + kEndBox + kEndBox;
    units.push_back(ttx::RowUnit(8, 22, boxed, kSubtitleUnit));
    ttx::HeaderFields filler = ttx::HeaderOf(8, kTimeFillingPage);
    filler.unitId = kSubtitleUnit;
    units.push_back(ttx::HeaderUnit(filler));
}

streamkit::Bytes StuffingUnit() {
    streamkit::Bytes unit(kUnitSize, 0xFF);
    unit[0] = kStuffingUnit;
    unit[1] = kUnitSize - 2;
    return unit;
}

// The units in PES packets of kUnitsPerPes, the last one filled up.
std::vector<streamkit::Bytes> Payloads(std::vector<streamkit::Bytes> units) {
    while (units.size() % kUnitsPerPes != 0) {
        units.push_back(StuffingUnit());
    }
    std::vector<streamkit::Bytes> payloads;
    for (size_t i = 0; i < units.size(); i += kUnitsPerPes) {
        payloads.push_back(ttx::Payload(
            std::vector<streamkit::Bytes>(units.begin() + i, units.begin() + i + kUnitsPerPes)));
    }
    return payloads;
}

// The national code of the character at the place; 0 when it has none.
char NationalCodeAt(const std::string &utf8, size_t at) {
    static const std::pair<const char *, char> kNational[] = {
        {"\xC3\x84", '['}, {"\xC3\x96", '\\'}, {"\xC3\x9C", ']'},
        {"\xC3\xA4", '{'}, {"\xC3\xB6", '|'},  {"\xC3\xBC", '}'},
        {"\xC3\x9F", '~'}, {"\xC2\xA7", '@'},  {"\xC2\xB0", '`'},
    };
    for (const auto &[sequence, code] : kNational) {
        if (utf8.compare(at, 2, sequence) == 0) {
            return code;
        }
    }
    return 0;
}

} // namespace

std::string GermanTeletext(const std::string &utf8) {
    std::string codes;
    for (size_t at = 0; at < utf8.size();) {
        if (const char code = NationalCodeAt(utf8, at)) {
            codes += code;
            at += 2;
        } else {
            codes += utf8[at++];
        }
    }
    return codes;
}

std::vector<Insertion> TeletextOf(const DemoService &service, const LocalClock &clock,
                                  const std::vector<AudioPes> &audio, size_t loopPackets) {
    const std::vector<Page> pages = MagazineOne(service);
    std::vector<Insertion> insertions;
    for (uint64_t cycleMs = 0; PacketAtMs(cycleMs) < loopPackets; cycleMs += kCycleMs) {
        std::vector<streamkit::Bytes> units;
        const std::string header =
            HeaderText(service, clock.nowUtc + static_cast<int64_t>(cycleMs / 1000));
        for (const Page &page : pages) {
            AppendPage(units, page, header);
        }
        if (const char *subtitle = SubtitleAt(cycleMs / 1000)) {
            AppendSubtitle(units, subtitle);
        }
        uint64_t dueMs = cycleMs;
        for (const streamkit::Bytes &payload : Payloads(units)) {
            const size_t due = PacketAtMs(dueMs);
            insertions.push_back(
                {due, TeletextPid(service), {}, ttx::TeletextPes(payload, PtsAt(audio, due))});
            dueMs += kPesSpacingMs;
        }
    }
    return insertions;
}

} // namespace tavello::demomux
