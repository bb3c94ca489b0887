/*
 * Builds event information sections and the descriptors inside them as raw bytes. The descriptor
 * functions return complete descriptors, which the caller joins in an event's descriptor bytes;
 * EitSectionAt copies these behind the event's time and duration and hands the body to
 * BuildSection. Length fields are cut to their width without a check, so callers must keep texts
 * and loops short enough.
 */
#include "streamkit/eit_builder.h"

#include "mpegts/descriptors.h"

namespace tavello::streamkit {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// The Modified Julian Date of 1 January 1970, which ties Unix time to the broadcast calendar.
constexpr int64_t kMjdOf1970 = 40587;

// Puts the tens in the high half and the ones in the low half, so 45 becomes 0x45. The value must
// be 0 to 99.
uint8_t bcd(int64_t value) {
    return static_cast<uint8_t>((value / 10) << 4 | value % 10);
}

void append(Bytes &out, const Bytes &more) {
    out.insert(out.end(), more.begin(), more.end());
}

Bytes descriptor(uint8_t tag, const Bytes &body) {
    // The length is a single byte, so a body may hold at most 255 bytes.
    Bytes out{tag, static_cast<uint8_t>(body.size())};
    append(out, body);
    return out;
}

Bytes textBytes(const std::string &text) {
    return Bytes(text.begin(), text.end());
}

} // namespace

Bytes UtcTimeOf(int64_t utcSeconds) {
    // Expects a time from 1970 on, since the remainder below would be negative before it. Second
    // 90061 gives day 40588 and the time bytes 01 01 01.
    const int64_t mjd = kMjdOf1970 + utcSeconds / kSecondsPerDay;
    const int64_t second = utcSeconds % kSecondsPerDay;
    return {static_cast<uint8_t>(mjd >> 8), static_cast<uint8_t>(mjd), bcd(second / 3600),
            bcd(second / 60 % 60), bcd(second % 60)};
}

Bytes BcdDuration(uint32_t seconds) {
    // 5400 seconds become 01 30 00; the hours must stay below 100.
    return {bcd(seconds / 3600), bcd(seconds / 60 % 60), bcd(seconds % 60)};
}

Bytes EitSectionOf(uint8_t tableId, const EitService &service, uint8_t version,
                   const std::vector<EitEvent> &events, uint8_t sectionNumber,
                   uint8_t lastSectionNumber) {
    // Covers the simple case in which the whole table is one segment and no further table id
    // follows.
    return EitSectionAt(tableId, service, version, events,
                        {sectionNumber, lastSectionNumber, lastSectionNumber, tableId});
}

Bytes EitSectionAt(uint8_t tableId, const EitService &service, uint8_t version,
                   const std::vector<EitEvent> &events, const EitPlace &place) {
    Bytes body{static_cast<uint8_t>(service.tsId >> 8), static_cast<uint8_t>(service.tsId),
               static_cast<uint8_t>(service.onId >> 8), static_cast<uint8_t>(service.onId),
               place.segmentLastSectionNumber,          place.lastTableId};
    for (const EitEvent &event : events) {
        body.push_back(static_cast<uint8_t>(event.eventId >> 8));
        body.push_back(static_cast<uint8_t>(event.eventId));
        append(body, UtcTimeOf(event.startUtc));
        append(body, BcdDuration(event.duration));
        const size_t loop = event.descriptors.size();
        // The status takes the top three bits, the next bit stays zero, and the loop length has 12
        // bits: status 4 with 300 bytes gives 81 2C.
        body.push_back(static_cast<uint8_t>(event.runningStatus << 5 | (loop >> 8 & 0x0F)));
        body.push_back(static_cast<uint8_t>(loop));
        append(body, event.descriptors);
    }
    LongSection section;
    section.tableId = tableId;
    section.tableIdExtension = service.serviceId;
    section.version = version;
    section.sectionNumber = place.sectionNumber;
    section.lastSectionNumber = place.lastSectionNumber;
    section.privateBit = true;
    section.body = body;
    return BuildSection(section);
}

Bytes ShortEventDescriptor(const std::string &language, const std::string &name,
                           const std::string &text) {
    // The language is written without a length, so it must be exactly three bytes for the fields
    // after it to line up.
    Bytes body = textBytes(language);
    body.push_back(static_cast<uint8_t>(name.size()));
    append(body, textBytes(name));
    body.push_back(static_cast<uint8_t>(text.size()));
    append(body, textBytes(text));
    return descriptor(mpegts::kShortEventDescriptor, body);
}

Bytes ExtendedEventDescriptor(uint8_t number, uint8_t lastNumber, const std::string &language,
                              const std::string &text, const Bytes &items) {
    // Both numbers share one byte and must each be at most 15.
    Bytes body{static_cast<uint8_t>(number << 4 | lastNumber)};
    append(body, textBytes(language));
    body.push_back(static_cast<uint8_t>(items.size()));
    append(body, items);
    body.push_back(static_cast<uint8_t>(text.size()));
    append(body, textBytes(text));
    return descriptor(mpegts::kExtendedEventDescriptor, body);
}

Bytes ContentDescriptor(const std::vector<std::pair<uint8_t, uint8_t>> &entries) {
    Bytes body;
    for (const auto &[nibbles, user] : entries) {
        body.push_back(nibbles);
        body.push_back(user);
    }
    return descriptor(mpegts::kContentDescriptor, body);
}

} // namespace tavello::streamkit
