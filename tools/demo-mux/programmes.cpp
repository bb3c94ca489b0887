/*
 * Makes up a week of guide entries for a service by going round its line-up's fixed list of slots,
 * each programme starting where the one before it ends. SlotsOf picks the list, the clock gives
 * the first start, and DetailsOf adds a longer text with the service's name. Only the day's
 * midnight counts, not the time of the run, so runs on the same local day give the same programmes
 * and event ids.
 */
#include "programmes.h"

namespace tavello::demomux {

namespace {

struct Slot {
    // The texts are plain ASCII, with umlauts written as two letters, so cutting them by bytes
    // cannot split a character.
    const char *title;
    // Must be above zero: ProgrammesOf moves forward by this length, and a line-up of zero-length
    // slots would never reach the end of the week.
    int minutes;
    uint8_t genre;
    const char *summary;
};

// Genres (content nibbles): 0x10 film, 0x11 crime, 0x21 news, 0x31 quiz,
// 0x40 sport, 0x60 music, 0x61 rock and pop, 0x62 classical music, 0x65
// opera, 0x81 magazine, 0x91 nature, 0x92 technology, 0x94 travel.
const std::vector<Slot> &SlotsOf(Lineup lineup) {
    // Static, so that the returned reference stays valid after the call. These slots add up to 360
    // minutes, so the rotation begins again every six hours.
    static const std::vector<Slot> kGeneral = {
        {"Nachrichten", 30, 0x21, "Aktuelles aus aller Welt"},
        {"Wetterbericht", 15, 0x21, "Die Aussichten fuer die kommenden Tage"},
        {"Die lange Reise", 105, 0x10, "Spielfilm ueber eine Fahrt quer durch Europa"},
        {"Quiz am Abend", 45, 0x31, "Drei Kandidaten, zehn Fragen, ein Gewinner"},
        {"Sport kompakt", 30, 0x40, "Ergebnisse und Bilder des Tages"},
        {"Tod am Hafen", 90, 0x11, "Krimi: Kommissarin Lenz ermittelt im Hafenviertel"},
        {"Magazin", 45, 0x81, "Berichte und Gespraeche"},
    };
    static const std::vector<Slot> kDocumentary = {
        {"Expedition Alpen", 60, 0x91, "Tiere und Pflanzen im Hochgebirge"},
        {"Technik erklaert", 45, 0x92, "Wie ein Fernsehsignal zum Bild wird"},
        {"Unterwegs in Norwegen", 60, 0x94, "Eine Reise entlang der Fjorde"},
        {"Nachrichten", 15, 0x21, "Aktuelles in Kuerze"},
    };
    // Adds up to 300 minutes, which does not divide a day, so the same title starts at other times
    // on the next day.
    static const std::vector<Slot> kMusic = {
        {"Rock Classics", 60, 0x61, "Die grossen Hits der Rockgeschichte"},
        {"Live im Studio", 90, 0x61, "Eine Band, ein Abend, kein Playback"},
        {"Charts", 30, 0x61, "Die Titel der Woche"},
        {"Konzert", 120, 0x60, "Mitschnitt eines Festivalabends"},
    };
    static const std::vector<Slot> kClassics = {
        {"Klassiker des Films", 110, 0x10, "Ein Film aus den goldenen Jahren des Kinos"},
        {"Kammerkonzert", 60, 0x62, "Streichquartette aus drei Jahrhunderten"},
        {"Oper am Abend", 150, 0x65, "Eine Auffuehrung aus dem Stadttheater"},
    };
    static const std::vector<Slot> kRadio = {
        {"Nachrichten", 10, 0x21, "Die Meldungen zur vollen Stunde"},
        {"Musik am Mittag", 110, 0x60, "Musik und Verkehr"},
        {"Nachtkonzert", 240, 0x62, "Klassische Musik bis zum Morgen"},
        {"Morgenmagazin", 180, 0x81, "Wach werden mit Musik und Nachrichten"},
    };
    switch (lineup) {
    case Lineup::Documentary:
        return kDocumentary;
    case Lineup::Music:
        return kMusic;
    case Lineup::Classics:
        return kClassics;
    case Lineup::Radio:
        return kRadio;
    // Any line-up without a case of its own gets the general list.
    default:
        return kGeneral;
    }
}

// With each summary above, the text is longer than 248 bytes, so the guide needs at least two
// extended event descriptors for it.
std::string DetailsOf(const Slot &slot, const DemoService &service) {
    return std::string(slot.summary) + ". Eine Sendung von " + service.name +
           " im Tavello-Demonstrationsprogramm. Bild und Ton sind Testsignale, ein bewegtes "
           "Testbild und ein Sinuston, damit Sendersuche, Umschalten, Programmfuehrer, Videotext "
           "und Untertitel ohne echte Ausstrahlung erprobt werden koennen.";
}

} // namespace

std::vector<Programme> ProgrammesOf(const DemoService &service, const LocalClock &clock) {
    const std::vector<Slot> &slots = SlotsOf(service.lineup);
    const int64_t end = clock.midnightUtc + kGuideDays * kSecondsPerDay;
    std::vector<Programme> programmes;
    int64_t start = clock.midnightUtc;
    // Tests the start and not the end, so the last programme may run past the end of the week and
    // no gap is left before it.
    for (size_t i = 0; start < end; ++i) {
        const Slot &slot = slots[i % slots.size()];
        const uint32_t duration = static_cast<uint32_t>(slot.minutes * 60);
        // Event ids count from 1 within the service and stay far below the 16-bit limit: the
        // documentary list, with the shortest slots on average, gives 10080 / 180 * 4 = 224
        // programmes a week.
        programmes.push_back({static_cast<uint16_t>(i + 1), start, duration, slot.title,
                              slot.summary, DetailsOf(slot, service), slot.genre});
        start += duration;
    }
    return programmes;
}

} // namespace tavello::demomux
