#include "si_tables.h"

#include "eit_builder.h"
#include "si_table_builder.h"

#include <cstdlib>

namespace tavello::demomux {

namespace {

using test::Cat;
using test::Descriptor;
using test::Text;
using test::U16;
using test::U32;

// Stream types of the PMT.
constexpr uint8_t kMpeg2Video = 0x02;
constexpr uint8_t kMpegAudio = 0x03;
constexpr uint8_t kPrivateData = 0x06;
constexpr uint8_t kAdtsAac = 0x0F;
constexpr uint8_t kHevcVideo = 0x24;

// Descriptor tags.
constexpr uint8_t kLanguageTag = 0x0A;
constexpr uint8_t kNetworkNameTag = 0x40;
constexpr uint8_t kServiceListTag = 0x41;
constexpr uint8_t kLocalTimeOffsetTag = 0x58;
constexpr uint8_t kTeletextTag = 0x56;
constexpr uint8_t kSubtitlingTag = 0x59;
constexpr uint8_t kAc3Tag = 0x6A;
constexpr uint8_t kExtensionTag = 0x7F;
constexpr uint8_t kLogicalChannelTag = 0x83;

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

Bytes LanguageDescriptor(const std::string &language) {
    return Descriptor(kLanguageTag, Cat({Text(language), {0x00}}));
}

Bytes AudioStream(const AudioTrack &track, uint16_t pid) {
    switch (track.codec) {
    case Audio::Aac:
        return test::PmtStream(kAdtsAac, pid, LanguageDescriptor(track.language));
    case Audio::Ac3:
        return test::PmtStream(
            kPrivateData, pid,
            Cat({Descriptor(kAc3Tag, {0x00}), LanguageDescriptor(track.language)}));
    default:
        return test::PmtStream(kMpegAudio, pid, LanguageDescriptor(track.language));
    }
}

// Index page 100 in magazine 1 and subtitle page 888 (magazine 8 is sent as 0).
Bytes TeletextStream(const DemoService &service) {
    const Bytes pages = Cat(
        {Text("deu"), {kInitialPage << 3 | 1, 0x00}, Text("deu"), {kSubtitlePage << 3 | 0, 0x88}});
    return test::PmtStream(kPrivateData, TeletextPid(service), Descriptor(kTeletextTag, pages));
}

Bytes SubtitleStream(const DemoService &service) {
    const uint8_t type = service.video == Video::Hevc720p ? kSubtitlesHd : kSubtitlesSd;
    const Bytes entry = Cat({Text("deu"), {type}, U16(1), U16(1)});
    return test::PmtStream(kPrivateData, SubtitlePid(service), Descriptor(kSubtitlingTag, entry));
}

// Service list, T2 delivery system (one cell with its centre frequency in
// units of 10 Hz) and logical channel numbers of one PLP's stream.
Bytes StreamDescriptors(const DemoMultiplex &mux, const DemoPlp &plp) {
    Bytes serviceList;
    Bytes channels;
    for (const DemoService &service : plp.services) {
        serviceList = Cat({serviceList, U16(service.serviceId), {service.serviceType}});
        // Visible, reserved bits set, 10-bit number.
        channels = Cat({channels, U16(service.serviceId), U16(0xFC00 | (service.lcn & 0x03FF))});
    }
    const Bytes t2 = Cat({{kT2DeliveryExtension, plp.id},
                          U16(mux.cellId),
                          {kSisoAt8Mhz, kGuardAndMode},
                          U16(mux.cellId),
                          U32(mux.frequencyKhz * 100),
                          {0x00}});
    return Cat({Descriptor(kServiceListTag, serviceList), Descriptor(kExtensionTag, t2),
                Descriptor(kLogicalChannelTag, channels)});
}

// BCD hhmm of an offset in minutes.
uint16_t BcdOffset(int minutes) {
    const Bytes bcd = test::BcdDuration(static_cast<uint32_t>(std::abs(minutes) * 60));
    return static_cast<uint16_t>(bcd[0] << 8 | bcd[1]);
}

} // namespace

Bytes PatOf(const DemoPlp &plp) {
    std::vector<test::PatEntry> programs;
    for (const DemoService &service : plp.services) {
        programs.push_back({service.serviceId, service.pmtPid});
    }
    return test::PatSection(plp.tsId, programs);
}

Bytes PmtOf(const DemoService &service, uint16_t pcrPid) {
    std::vector<Bytes> streams;
    if (service.video != Video::None) {
        const uint8_t type = service.video == Video::Hevc720p ? kHevcVideo : kMpeg2Video;
        streams.push_back(test::PmtStream(type, VideoPid(service)));
    }
    for (size_t track = 0; track < service.audio.size(); ++track) {
        streams.push_back(AudioStream(service.audio[track], AudioPid(service, track)));
    }
    if (service.captions) {
        streams.push_back(TeletextStream(service));
        streams.push_back(SubtitleStream(service));
    }
    return test::PmtSection(service.serviceId, test::PmtBody({}, streams, pcrPid));
}

Bytes SdtOf(const DemoBand &band, const DemoPlp &plp) {
    std::vector<Bytes> services;
    for (const DemoService &service : plp.services) {
        services.push_back(test::SdtService(
            service.serviceId,
            test::ServiceDescriptor(service.serviceType, Text(band.provider), Text(service.name))));
    }
    return test::SdtSection(plp.tsId, test::SdtBody(band.originalNetworkId, services));
}

Bytes NitOf(const DemoBand &band) {
    std::vector<Bytes> streams;
    for (const DemoMultiplex &mux : band.multiplexes) {
        for (const DemoPlp &plp : mux.plps) {
            streams.push_back(
                test::NitStream(plp.tsId, band.originalNetworkId, StreamDescriptors(mux, plp)));
        }
    }
    return test::NitSection(
        band.networkId,
        test::NitBody(Descriptor(kNetworkNameTag, Text(band.networkName)), streams));
}

Bytes TdtOf(int64_t utcSeconds) {
    return test::TdtSection(test::UtcTimeOf(utcSeconds));
}

Bytes TotOf(int64_t utcSeconds, const LocalClock &clock) {
    const Bytes entry = test::LocalTimeOffsetEntry(
        "DEU", clock.offsetMinutes < 0, BcdOffset(clock.offsetMinutes),
        test::UtcTimeOf(clock.changeUtc), BcdOffset(clock.nextOffsetMinutes));
    return test::TotSection(test::UtcTimeOf(utcSeconds), Descriptor(kLocalTimeOffsetTag, entry));
}

} // namespace tavello::demomux
