/*
 * Describes the demo band in PSI and SI tables: services, PLPs and multiplexes become descriptor
 * bytes, which the streamkit builders wrap into sections. The PMT has to name the PIDs and codecs
 * really present in the stream, so the PIDs come from shared helpers such as AudioPid and not from
 * numbers kept here. PAT and SDT describe one PLP, while the NIT covers the whole band and is the
 * same in each PLP. No state is kept between calls.
 */
#include "si_tables.h"

#include "mpegts/descriptors.h"
#include "mpegts/pmt.h"
#include "streamkit/eit_builder.h"
#include "streamkit/si_table_builder.h"

#include <cstdlib>

namespace tavello::demomux {

namespace {

using streamkit::Cat;
using streamkit::Descriptor;
using streamkit::Text;
using streamkit::U16;
using streamkit::U32;

using namespace mpegts;

constexpr uint8_t kT2DeliveryExtension = 0x04;
// SISO, 8 MHz (code 0), reserved bits set.
constexpr uint8_t kSisoAt8Mhz = 0x03;
// Guard interval 19/256 (6), transmission mode 32k (5), one frequency, no TFS.
constexpr uint8_t kGuardAndMode = 6 << 5 | 5 << 2;
// teletext_type values.
constexpr uint8_t kInitialPage = 0x01;
constexpr uint8_t kSubtitlePage = 0x02;
// subtitling_type: DVB subtitles for a 4:3 and for a high definition screen.
constexpr uint8_t kSubtitlesSd = 0x10;
constexpr uint8_t kSubtitlesHd = 0x14;

// The language has to be a three-letter code, because the field has a fixed size and no length of
// its own. The zero byte after it is the audio type, left undefined.
Bytes LanguageDescriptor(const std::string &language) {
    return Descriptor(kIso639LanguageDescriptor, Cat({Text(language), {0x00}}));
}

Bytes AudioStream(const AudioTrack &track, uint16_t pid) {
    switch (track.codec) {
    case Audio::Aac:
        return streamkit::PmtStream(kAdtsAac, pid, LanguageDescriptor(track.language));
    case Audio::Ac3:
        // DVB carries AC-3 as private data, so the AC-3 descriptor is what tells a receiver the
        // codec. Its single zero byte says that no optional fields follow.
        return streamkit::PmtStream(
            kPrivateData, pid,
            Cat({Descriptor(kAc3Descriptor, {0x00}), LanguageDescriptor(track.language)}));
    default:
        return streamkit::PmtStream(kMpeg1Audio, pid, LanguageDescriptor(track.language));
    }
}

// Index page 100 in magazine 1 and subtitle page 888 (magazine 8 is sent as 0).
Bytes TeletextStream(const DemoService &service) {
    // After the language, each entry holds the type in the upper five bits and the magazine in the
    // lower three, then the page in BCD. The index page gives 0x01 << 3 | 1 = 0x09 and 0x00, the
    // subtitle page 0x02 << 3 | 0 = 0x10 and 0x88.
    const Bytes pages = Cat(
        {Text("deu"), {kInitialPage << 3 | 1, 0x00}, Text("deu"), {kSubtitlePage << 3 | 0, 0x88}});
    return streamkit::PmtStream(kPrivateData, TeletextPid(service),
                                Descriptor(kTeletextDescriptor, pages));
}

Bytes SubtitleStream(const DemoService &service) {
    const uint8_t type = service.video == Video::Hevc720p ? kSubtitlesHd : kSubtitlesSd;
    // The two ones are the composition and ancillary page ids; equal values mean that there is no
    // separate ancillary page. The subtitle stream has to use the same page id.
    const Bytes entry = Cat({Text("deu"), {type}, U16(1), U16(1)});
    return streamkit::PmtStream(kPrivateData, SubtitlePid(service),
                                Descriptor(kSubtitlingDescriptor, entry));
}

// Service list, T2 delivery system (one cell with its centre frequency in
// units of 10 Hz) and logical channel numbers of one PLP's stream.
Bytes StreamDescriptors(const DemoMultiplex &mux, const DemoPlp &plp) {
    Bytes serviceList;
    // Takes four bytes a service, and a descriptor body holds at most 255, so there is room for 63
    // services in a PLP.
    Bytes channels;
    for (const DemoService &service : plp.services) {
        serviceList = Cat({serviceList, U16(service.serviceId), {service.serviceType}});
        // Visible, reserved bits set, 10-bit number.
        channels = Cat({channels, U16(service.serviceId), U16(0xFC00 | (service.lcn & 0x03FF))});
    }
    // The cell id's value also serves as the T2 system id, which is the first of the two.
    // Multiplying kHz by 100 gives units of 10 Hz: 506000 kHz becomes 50600000. The last byte says
    // that no subcells follow.
    const Bytes t2 = Cat({{kT2DeliveryExtension, plp.id},
                          U16(mux.cellId),
                          {kSisoAt8Mhz, kGuardAndMode},
                          U16(mux.cellId),
                          U32(mux.frequencyKhz * 100),
                          {0x00}});
    return Cat({Descriptor(kServiceListDescriptor, serviceList),
                Descriptor(kExtensionDescriptor, t2),
                Descriptor(kLogicalChannelDescriptor, channels)});
}

// BCD hhmm of an offset in minutes.
uint16_t BcdOffset(int minutes) {
    // The seconds byte is left out: 90 minutes are 5400 seconds and give 0x0130. The sign is
    // dropped here, as the TOT carries it in a separate bit.
    const Bytes bcd = streamkit::BcdDuration(static_cast<uint32_t>(std::abs(minutes) * 60));
    return static_cast<uint16_t>(bcd[0] << 8 | bcd[1]);
}

} // namespace

Bytes PatOf(const DemoPlp &plp) {
    std::vector<streamkit::PatEntry> programs;
    for (const DemoService &service : plp.services) {
        programs.push_back({service.serviceId, service.pmtPid});
    }
    return streamkit::PatSection(plp.tsId, programs);
}

Bytes PmtOf(const DemoService &service, uint16_t pcrPid) {
    std::vector<Bytes> streams;
    if (service.video != Video::None) {
        // Video that is not 720p HEVC is announced as MPEG-2.
        const uint8_t type = service.video == Video::Hevc720p ? kHevcVideo : kMpeg2Video;
        streams.push_back(streamkit::PmtStream(type, VideoPid(service)));
    }
    for (size_t track = 0; track < service.audio.size(); ++track) {
        // The position in the service's audio list also decides the PID, so reordering the tracks
        // changes their PIDs.
        streams.push_back(AudioStream(service.audio[track], AudioPid(service, track)));
    }
    if (service.captions) {
        streams.push_back(TeletextStream(service));
        streams.push_back(SubtitleStream(service));
    }
    return streamkit::PmtSection(service.serviceId, streamkit::PmtBody({}, streams, pcrPid));
}

Bytes SdtOf(const DemoBand &band, const DemoPlp &plp) {
    std::vector<Bytes> services;
    for (const DemoService &service : plp.services) {
        services.push_back(streamkit::SdtService(
            service.serviceId, streamkit::ServiceDescriptor(
                                   service.serviceType, Text(band.provider), Text(service.name))));
    }
    return streamkit::SdtSection(plp.tsId, streamkit::SdtBody(band.originalNetworkId, services));
}

Bytes NitOf(const DemoBand &band) {
    std::vector<Bytes> streams;
    for (const DemoMultiplex &mux : band.multiplexes) {
        for (const DemoPlp &plp : mux.plps) {
            // One entry for each PLP and not for each multiplex, because each PLP carries a
            // transport stream with its own id.
            streams.push_back(streamkit::NitStream(plp.tsId, band.originalNetworkId,
                                                   StreamDescriptors(mux, plp)));
        }
    }
    return streamkit::NitSection(
        band.networkId,
        streamkit::NitBody(Descriptor(kNetworkNameDescriptor, Text(band.networkName)), streams));
}

Bytes TdtOf(int64_t utcSeconds) {
    return streamkit::TdtSection(streamkit::UtcTimeOf(utcSeconds));
}

Bytes TotOf(int64_t utcSeconds, const LocalClock &clock) {
    // Gives the offset now, the moment of the next change and the offset from then on. Going from
    // summer to winter time in Germany, 120 and 60 minutes become 0x0200 and 0x0100. When no
    // change comes within the week, changeUtc is the week's end and the second offset is the one
    // in force there.
    const Bytes entry = streamkit::LocalTimeOffsetEntry(
        "DEU", clock.offsetMinutes < 0, BcdOffset(clock.offsetMinutes),
        streamkit::UtcTimeOf(clock.changeUtc), BcdOffset(clock.nextOffsetMinutes));
    return streamkit::TotSection(streamkit::UtcTimeOf(utcSeconds),
                                 Descriptor(kLocalTimeOffsetDescriptor, entry));
}

} // namespace tavello::demomux
