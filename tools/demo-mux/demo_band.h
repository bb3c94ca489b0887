// The demo band: three DVB-T2 multiplexes on channels of the scan's band
// plan (474 + 8 n MHz), one of them with two PLPs, each PLP a transport
// stream of its own. Service ids are unique across the band.
#ifndef TAVELLO_TOOLS_DEMO_MUX_DEMO_BAND_H
#define TAVELLO_TOOLS_DEMO_MUX_DEMO_BAND_H

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::demomux {

enum class Video { None, Hevc720p, Mpeg2Sd };
enum class Audio { Aac, Ac3, Mp2 };
// The kind of programmes a service runs, for its guide.
enum class Lineup { General, Documentary, Music, Classics, Radio };

struct AudioTrack {
    Audio codec;
    std::string language; // ISO 639-2, as the PMT names it
    int toneHz;
};

// SDT service types.
inline constexpr uint8_t kSdTelevision = 0x01;
inline constexpr uint8_t kRadio = 0x02;
inline constexpr uint8_t kHevcTelevision = 0x1F;

struct DemoService {
    uint16_t serviceId;
    uint16_t lcn;
    std::string name;
    uint8_t serviceType;
    Video video;
    // The lavfi source the picture is made of.
    std::string pattern;
    std::vector<AudioTrack> audio;
    // Teletext and DVB subtitles.
    bool captions;
    // The PMT's PID; the service's streams follow it (see the PID functions).
    uint16_t pmtPid;
    Lineup lineup;
};

struct DemoPlp {
    uint8_t id;
    uint16_t tsId;
    std::vector<DemoService> services;
};

struct DemoMultiplex {
    uint32_t frequencyKhz;
    uint16_t cellId;
    std::vector<DemoPlp> plps;
};

struct DemoBand {
    uint16_t networkId;
    std::string networkName;
    uint16_t originalNetworkId;
    std::string provider;
    std::vector<DemoMultiplex> multiplexes;
};

// Every PLP stream is played at this rate: 2000 packets a second.
inline constexpr uint32_t kPacketsPerSecond = 2000;
inline constexpr uint32_t kMuxBitrate = 188 * 8 * kPacketsPerSecond;
// Length of the encoded loop; a whole number of video frames (25 Hz) and of
// AAC, AC-3 and MP2 frames at 48 kHz.
inline constexpr int kLoopMs = 4800;

const DemoBand &TheDemoBand();

uint16_t VideoPid(const DemoService &service);
uint16_t AudioPid(const DemoService &service, size_t track);
uint16_t TeletextPid(const DemoService &service);
uint16_t SubtitlePid(const DemoService &service);
// The PIDs of the encoded streams: video (when there is one), then audio.
std::vector<uint16_t> EncodedPids(const DemoService &service);

// "mux490-plp0.ts": the stream of a PLP, beside the stick's configuration.
std::string TsFileName(const DemoMultiplex &mux, const DemoPlp &plp);

} // namespace tavello::demomux

#endif
