/*
 * Lists everything to be inserted into one PLP's stream, each item with the packet it falls due
 * at. Tables are built once and then repeated over the loop, schedule sections are spread evenly
 * and sent once each, and captions are made from the audio packets found in the encoded stream.
 * The groups are appended one after another, so the list is not in order of due packet and whoever
 * uses it has to sort it.
 */
#include "plp_insertions.h"

#include "guide_sections.h"
#include "si_tables.h"
#include "subtitle_sets.h"
#include "teletext_pages.h"

namespace tavello::demomux {

namespace {

constexpr uint16_t kPatPid = 0x0000;
constexpr uint16_t kNitPid = 0x0010;
constexpr uint16_t kSdtPid = 0x0011;
constexpr uint16_t kEitPid = 0x0012;
constexpr uint16_t kTimePid = 0x0014;
constexpr uint64_t kPsiPeriodMs = 100;
constexpr uint64_t kSiPeriodMs = 500;

void Append(std::vector<Insertion> &to, std::vector<Insertion> more) {
    // The items are moved, so that their section bytes are not copied again.
    to.insert(to.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

GuideOwner OwnerOf(const DemoBand &band, const DemoPlp &plp, const DemoService &service) {
    return {service.serviceId, plp.tsId, band.originalNetworkId};
}

std::vector<Insertion> PsiAndSi(const DemoBand &band, const DemoPlp &plp,
                                const StreamTimeline &timeline, const LocalClock &clock) {
    std::vector<Bytes> pmts;
    std::vector<Bytes> presentFollowing;
    for (const DemoService &service : plp.services) {
        // The PCR PID is taken from the timeline of the encoded stream, so the stream has to be
        // encoded and scanned before its PMTs can be made.
        pmts.push_back(PmtOf(service, timeline.PcrPid(EncodedPids(service))));
        for (Bytes &section : PresentFollowingOf(OwnerOf(band, plp, service),
                                                 ProgrammesOf(service, clock), clock.nowUtc)) {
            presentFollowing.push_back(std::move(section));
        }
    }
    const Bytes pat = PatOf(plp);
    const Bytes nit = NitOf(band);
    const Bytes sdt = SdtOf(band, plp);
    std::vector<Insertion> insertions;
    for (uint64_t ms = 0; PacketAtMs(ms) < timeline.Packets(); ms += kPsiPeriodMs) {
        const size_t due = PacketAtMs(ms);
        insertions.push_back({due, kPatPid, {pat}, {}});
        for (size_t i = 0; i < plp.services.size(); ++i) {
            insertions.push_back({due, plp.services[i].pmtPid, {pmts[i]}, {}});
        }
        // True at 0, 500 and 1000 ms, that is in every fifth round. This works because the SI
        // period is a multiple of the PSI period; otherwise these tables would come only at common
        // multiples of the two.
        if (ms % kSiPeriodMs == 0) {
            insertions.push_back({due, kNitPid, {nit}, {}});
            insertions.push_back({due, kSdtPid, {sdt}, {}});
            // The sections of all the services go into one insertion, so that short ones can share
            // packets.
            insertions.push_back({due, kEitPid, presentFollowing, {}});
        }
    }
    // Each time table in a packet of its own, as the virtual stick rewrites them.
    insertions.push_back({0, kTimePid, {TdtOf(clock.nowUtc)}, {}});
    // Due at packet 0 like the first PAT, but added later, so after a stable sort both time tables
    // follow the PSI and SI due there.
    insertions.push_back({0, kTimePid, {TotOf(clock.nowUtc, clock)}, {}});
    return insertions;
}

std::vector<Insertion> Schedules(const DemoBand &band, const DemoPlp &plp, size_t loopPackets,
                                 const LocalClock &clock) {
    std::vector<Bytes> sections;
    for (const DemoService &service : plp.services) {
        for (Bytes &section :
             ScheduleOf(OwnerOf(band, plp, service), ProgrammesOf(service, clock))) {
            sections.push_back(std::move(section));
        }
    }
    std::vector<Insertion> insertions;
    for (size_t i = 0; i < sections.size(); ++i) {
        // Multiplies before dividing to keep the spacing even: 1000 packets and 3 sections give
        // packets 0, 333 and 666. As i stays below the number of sections, none falls due beyond
        // the loop, and without sections the division is not reached.
        insertions.push_back({loopPackets * i / sections.size(), kEitPid, {sections[i]}, {}});
    }
    return insertions;
}

std::vector<Insertion> Captions(const DemoPlp &plp, const StreamTimeline &timeline,
                                const LocalClock &clock) {
    std::vector<Insertion> insertions;
    for (const DemoService &service : plp.services) {
        if (!service.captions) {
            continue;
        }
        // Teletext and subtitles are both built from the packets of the first audio track, so they
        // share one time reference.
        const std::vector<AudioPes> audio = timeline.PesOf(AudioPid(service, 0));
        Append(insertions, TeletextOf(service, clock, audio, timeline.Packets()));
        Append(insertions, SubtitlesOf(service, audio, timeline.Packets()));
    }
    return insertions;
}

} // namespace

std::vector<Insertion> PlpInsertions(const DemoBand &band, const DemoPlp &plp,
                                     const StreamTimeline &timeline, const LocalClock &clock) {
    std::vector<Insertion> insertions = PsiAndSi(band, plp, timeline, clock);
    // The order of these calls matters for equal due packets: the filler keeps it, so PAT and PMTs
    // go ahead of schedule sections and captions.
    Append(insertions, Schedules(band, plp, timeline.Packets(), clock));
    Append(insertions, Captions(plp, timeline, clock));
    return insertions;
}

} // namespace tavello::demomux
