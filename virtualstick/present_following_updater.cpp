// Present/following sections built from the stream's schedule.
#include "present_following_updater.h"

#include "dvb_time_sections.h"
#include "mpegts/assembly.h"
#include "mpegts/section.h"
#include "mpegts/ts_packet.h"
#include "runtime/sm_bytes.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace tavello::vstick {

namespace {

constexpr uint8_t kPresentFollowingTableId = 0x4E;
constexpr uint8_t kFirstScheduleTableId = 0x50;
constexpr uint8_t kLastScheduleTableId = 0x5F;
// Event information section: the long header, then transport_stream_id,
// original_network_id, segment_last_section_number and last_table_id.
constexpr size_t kEitHeaderBytes = 14;
// event_id, start_time, duration, then running_status, free_CA_mode and
// descriptors_loop_length.
constexpr size_t kEventHeaderBytes = 12;
constexpr uint8_t kRunning = 4;
constexpr uint8_t kNotRunning = 1;
constexpr uint8_t kStuffing = 0xFF;

using ServiceKey = std::tuple<uint16_t, uint16_t, uint16_t>;

// The events of one schedule section, added to the service's by start time.
void addEvents(const uint8_t *section, size_t size, std::map<int64_t, ScheduledEvent> &events) {
    size_t at = kEitHeaderBytes;
    // The CRC at the section's end is not part of the event loop.
    const size_t end = size - mpegts::kCrcBytes;
    while (at + kEventHeaderBytes <= end) {
        const uint8_t *event = section + at;
        // The low 12 bits are the descriptors' length; the upper four hold running_status and
        // free_CA_mode. A word of 0x8012 gives 18, so the event takes 12 + 18 = 30 bytes.
        const size_t length = kEventHeaderBytes + (SM_ReadU16BE(event + 10) & 0x0FFF);
        const auto start = decodeUtcTime(event + 2);
        const auto duration = decodeBcdDuration(event + 7);
        // One unreadable event ends the section, because the place of the next cannot be relied
        // on. Events read before it stay.
        if (at + length > end || !start || !duration) {
            return;
        }
        // Keyed by start time, so a repeated event overwrites its earlier copy instead of
        // appearing twice, and the map keeps the order eventAt needs.
        ScheduledEvent &entry = events[*start];
        entry.startUtc = *start;
        entry.durationSeconds = *duration;
        entry.eventId = SM_ReadU16BE(event);
        entry.bytes.assign(event, event + length);
        at += length;
    }
}

bool isSoundSchedule(const uint8_t *section, size_t size) {
    // The size comes first, since the checks after it and addEvents read the header without
    // testing again.
    if (size < kEitHeaderBytes + mpegts::kCrcBytes || section[0] < kFirstScheduleTableId ||
        section[0] > kLastScheduleTableId || mpegts::SectionSize(section) != size) {
        return false;
    }
    const mpegts::SectionHeader header = mpegts::ReadSectionHeader(section);
    // A CRC run over a section including its own stored CRC comes to 0 when the section is intact.
    // Sections announced for later use (current_next 0) are left out.
    return header.longForm && header.currentNext &&
           Demux_Crc32(section, static_cast<uint32_t>(size)) == 0;
}

// The events of a service at utcSeconds: the one running and the one after
// it, or only the next one when none runs.
const ScheduledEvent *eventAt(const ServiceSchedule &service, int64_t utcSeconds) {
    for (const ScheduledEvent &event : service.events) {
        // The end is exclusive: an event starting at 1000 for 600 seconds is found at 1599 but not
        // at 1600. In a gap this returns the coming event, so the caller must compare its start;
        // after the last event nothing is found.
        if (utcSeconds < event.startUtc + static_cast<int64_t>(event.durationSeconds)) {
            return &event;
        }
    }
    return nullptr;
}

std::vector<uint8_t> presentFollowingSection(const ServiceSchedule &service, uint8_t version,
                                             uint8_t number, const ScheduledEvent *event,
                                             uint8_t runningStatus) {
    std::vector<uint8_t> section(kEitHeaderBytes);
    section[0] = kPresentFollowingTableId;
    SM_WriteU16BE(&section[3], service.serviceId);
    // Two reserved bits, five bits of version, then current_next set: version 5 gives 0xCB.
    section[5] = static_cast<uint8_t>(0xC0 | (version << 1) | 0x01);
    section[6] = number;
    // The table always has two sections, 0 for present and 1 for following, so the last section
    // number is 1 in both.
    section[7] = 1;
    SM_WriteU16BE(&section[8], service.transportStreamId);
    SM_WriteU16BE(&section[10], service.originalNetworkId);
    section[12] = 1;
    section[13] = kPresentFollowingTableId;
    // Without an event the section is still built, with an empty event loop.
    if (event != nullptr) {
        const size_t at = section.size();
        section.insert(section.end(), event->bytes.begin(), event->bytes.end());
        // The copied bytes carry the schedule's running status. Only the top three bits are
        // replaced, as the rest belong to free_CA_mode and the descriptors' length: 0x30 with
        // status 4 becomes 0x90.
        section[at + 10] = static_cast<uint8_t>((runningStatus << 5) | (section[at + 10] & 0x1F));
    }
    // Room for the CRC is made before the length is written, because the length counts it. An
    // empty section has 18 bytes and a length of 15.
    section.resize(section.size() + mpegts::kCrcBytes);
    // section_syntax_indicator 1, reserved_future_use 1, reserved 11.
    SM_WriteU16BE(&section[1], static_cast<uint16_t>(0xF000 | (section.size() - 3)));
    const size_t crcAt = section.size() - mpegts::kCrcBytes;
    // Computed last, over everything before it; a header field changed after this would make the
    // section invalid.
    SM_WriteU32BE(&section[crcAt], Demux_Crc32(section.data(), static_cast<uint32_t>(crcAt)));
    return section;
}

bool startsPresentFollowing(const uint8_t *packet, uint32_t payloadOffset) {
    // The pointer field says how many bytes of an earlier section come first. With the payload at
    // 4 and a pointer of 10, the new section begins at byte 15.
    const uint32_t sectionAt = payloadOffset + 1 + packet[payloadOffset];
    return sectionAt < mpegts::kPacketSize && packet[sectionAt] == kPresentFollowingTableId;
}

} // namespace

std::vector<ServiceSchedule> schedulesOfStream(const uint8_t *packets, size_t packetCount) {
    // The ordered maps merge sections of one service wherever they occur, and give the events by
    // start time.
    std::map<ServiceKey, std::map<int64_t, ScheduledEvent>> byService;
    mpegts::Assembly assembly{};
    mpegts::ResetAssembly(assembly);
    for (size_t i = 0; i < packetCount; ++i) {
        const uint8_t *packet = packets + i * mpegts::kPacketSize;
        if (packet[0] != mpegts::kSyncByte || mpegts::Pid(packet) != kEventInformationPid) {
            continue;
        }
        mpegts::CompletedData done;
        mpegts::Filter_SectionCopyData(assembly, packet, done);
        // One packet can complete several sections, and a section may have been gathered over many
        // packets.
        for (uint32_t s = 0; s < done.count; ++s) {
            const uint8_t *section = done.units[s].data;
            const size_t size = done.units[s].length;
            if (isSoundSchedule(section, size)) {
                // The order original network, transport stream, service must match the std::tie
                // below.
                const ServiceKey key{SM_ReadU16BE(section + 10), SM_ReadU16BE(section + 8),
                                     SM_ReadU16BE(section + 3)};
                addEvents(section, size, byService[key]);
            }
        }
    }
    mpegts::DiscardBuffer(assembly);
    std::vector<ServiceSchedule> schedules;
    for (auto &[key, events] : byService) {
        // Looking up a service creates its entry even if no event could be read. Skipping those
        // guarantees at least one event per service, which startSet relies on when it takes the
        // last one.
        if (events.empty()) {
            continue;
        }
        ServiceSchedule service;
        std::tie(service.originalNetworkId, service.transportStreamId, service.serviceId) = key;
        for (auto &entry : events) {
            service.events.push_back(std::move(entry.second));
        }
        schedules.push_back(std::move(service));
    }
    return schedules;
}

void PresentFollowingUpdater::restart() {
    inRun_ = false;
    sections_.clear();
    next_ = 0;
    sentOfNext_ = 0;
    firstService_ = 0;
}

void PresentFollowingUpdater::startSet(const std::vector<ServiceSchedule> &schedules,
                                       int64_t utcSeconds) {
    sections_.clear();
    next_ = 0;
    sentOfNext_ = 0;
    // Needs at least one schedule, which rewrite checks. The remainder also covers a list that has
    // become shorter since the last set.
    firstService_ %= schedules.size();
    for (size_t n = 0; n < schedules.size(); ++n) {
        // With three services and firstService_ 2, the order is 2, 0, 1.
        const ServiceSchedule &service = schedules[(firstService_ + n) % schedules.size()];
        const ScheduledEvent *first = eventAt(service, utcSeconds);
        // eventAt may return an event still to come, which belongs in the following section and
        // leaves present empty.
        const bool running = first != nullptr && first->startUtc <= utcSeconds;
        const ScheduledEvent *present = running ? first : nullptr;
        const ScheduledEvent *following = running ? nullptr : first;
        if (running && first != &service.events.back()) {
            // The events lie next to each other in start order, so the next one follows directly.
            following = first + 1;
        }
        // A new version whenever either event changes: the receiver takes
        // a table again only when its version moves.
        const int key = present != nullptr     ? present->eventId * 2
                        : following != nullptr ? following->eventId * 2 + 1
                                               : 31;
        // Present event 100 gives 200 % 32 = 8; the same event while still following gives 201 %
        // 32 = 9, so its start alone moves the version. Both sections get the same version, as
        // parts of one table.
        const auto version = static_cast<uint8_t>(key % 32);
        sections_.push_back(presentFollowingSection(service, version, 0, present, kRunning));
        sections_.push_back(presentFollowingSection(service, version, 1, following, kNotRunning));
    }
    ++firstService_;
}

void PresentFollowingUpdater::fill(uint8_t *packet, uint32_t payloadOffset) {
    uint8_t *payload = packet + payloadOffset;
    const size_t room = mpegts::kPacketSize - payloadOffset;
    // What is left of a section begun in an earlier packet. It must come before any new section.
    const size_t tail = sentOfNext_ > 0 ? sections_[next_].size() - sentOfNext_ : 0;
    const size_t firstNew = sentOfNext_ > 0 ? next_ + 1 : next_;
    // A section begins in this packet only behind a pointer field, with at
    // least its first byte.
    const bool startsOne = firstNew < sections_.size() && tail + 2 <= room;
    // The rebuilt sections break at other places than the old ones, so the unit start flag is set
    // anew for what this packet really holds.
    packet[1] = static_cast<uint8_t>(startsOne ? packet[1] | 0x40 : packet[1] & ~0x40);
    size_t at = 0;
    if (startsOne) {
        // With 184 bytes of room, a 300-byte section puts 183 into its first packet. The next
        // packet has a pointer of 117, those 117 bytes, and then 66 bytes of the following
        // section.
        payload[at++] = static_cast<uint8_t>(tail);
    }
    // Without a pointer field only the tail may be written; once it is finished sentOfNext_ is 0
    // and the loop stops, even if a byte is free.
    while (at < room && next_ < sections_.size() && (startsOne || sentOfNext_ > 0)) {
        const std::vector<uint8_t> &section = sections_[next_];
        const size_t count = std::min(room - at, section.size() - sentOfNext_);
        std::memcpy(payload + at, section.data() + sentOfNext_, count);
        at += count;
        sentOfNext_ += count;
        if (sentOfNext_ == section.size()) {
            ++next_;
            sentOfNext_ = 0;
        }
    }
    // Also fills the whole payload when the set is used up and nothing remains to send.
    std::memset(payload + at, kStuffing, room - at);
}

void PresentFollowingUpdater::rewrite(uint8_t *packet,
                                      const std::vector<ServiceSchedule> &schedules,
                                      int64_t utcSeconds) {
    if (packet[0] != mpegts::kSyncByte || mpegts::Pid(packet) != kEventInformationPid ||
        !mpegts::HasPayload(packet)) {
        return;
    }
    const uint32_t offset = mpegts::PayloadOffset(packet);
    // A section start needs the pointer field and at least one byte behind it.
    if (offset + 1 >= mpegts::kPacketSize) {
        return;
    }
    if (mpegts::UnitStart(packet)) {
        const bool ours = startsPresentFollowing(packet, offset);
        if (!ours) {
            // Another table begins here: the run has ended, and this packet
            // (and the rest of the stream's sections) go out as they are.
            inRun_ = false;
            return;
        }
        if (schedules.empty()) {
            return;
        }
        // A new run drops whatever the last one left unsent. Within a run, a set that has gone out
        // completely is followed by a fresh one at the next section start.
        if (!inRun_ || next_ == sections_.size()) {
            startSet(schedules, utcSeconds);
        }
        inRun_ = true;
    } else if (!inRun_) {
        // A continuation outside a run belongs to another table, or to sections that were left
        // unchanged.
        return;
    }
    fill(packet, offset);
}

} // namespace tavello::vstick
