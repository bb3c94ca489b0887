/*
 * Describes the demo band as fixed data and derives PIDs and file names from it. Three functions
 * build one multiplex each, and TheDemoBand joins them into a single object shared by all callers.
 * A service stores only the PID of its PMT; those of its streams are computed by adding fixed
 * offsets, so the encoder and the code that adds tables and captions can agree on them without a
 * list.
 */
#include "demo_band.h"

namespace tavello::demomux {

namespace {

constexpr uint16_t kVideoOffset = 1;
constexpr uint16_t kAudioOffset = 2;
// Audio tracks count up from offset 2, so a service can have six of them before they would run
// into the teletext PID.
constexpr uint16_t kTeletextOffset = 8;
constexpr uint16_t kSubtitleOffset = 9;

DemoMultiplex Mux490() {
    DemoService eins{0x1101,
                     1,
                     "Tavello Eins HD",
                     kHevcTelevision,
                     Video::Hevc720p,
                     "testsrc2",
                     {{Audio::Aac, "deu", 440}, {Audio::Ac3, "eng", 660}},
                     true,
                     0x0100,
                     Lineup::General};
    DemoService zwei{0x1102,
                     2,
                     "Tavello Zwei HD",
                     kHevcTelevision,
                     Video::Hevc720p,
                     "testsrc",
                     {{Audio::Ac3, "deu", 550}, {Audio::Aac, "eng", 880}},
                     true,
                     0x0200,
                     Lineup::Documentary};
    // The frequency is in kHz. Both services share one PLP and so one transport stream, which is
    // why their PMT PIDs lie 0x100 apart.
    return {490000, 1, {{0, 0x0101, {eins, zwei}}}};
}

// The multiplex with two PLPs.
DemoMultiplex Mux594() {
    DemoService drei{0x1201,
                     3,
                     "Tavello Drei HD",
                     kHevcTelevision,
                     Video::Hevc720p,
                     "smptehdbars",
                     {{Audio::Aac, "deu", 330}, {Audio::Mp2, "eng", 495}},
                     true,
                     0x0100,
                     Lineup::General};
    DemoService rock{0x1211,
                     4,
                     "Rock'n'Roll HD",
                     kHevcTelevision,
                     Video::Hevc720p,
                     "gradients=speed=0.02",
                     {{Audio::Aac, "deu", 770}},
                     true,
                     0x0100,
                     Lineup::Music};
    // Both services use PMT PID 0x0100. They do not clash, because each PLP is a transport stream
    // of its own.
    return {594000, 2, {{0, 0x0201, {drei}}, {1, 0x0202, {rock}}}};
}

DemoMultiplex Mux690() {
    DemoService klassik{0x1301,
                        5,
                        "Tavello Klassik",
                        kSdTelevision,
                        Video::Mpeg2Sd,
                        "testsrc",
                        {{Audio::Mp2, "deu", 440}, {Audio::Mp2, "eng", 660}},
                        true,
                        0x0100,
                        Lineup::Classics};
    // Without a picture the pattern stays empty and is not read. PID 0x0201 remains unused, as the
    // audio still starts at 0x0202.
    DemoService radio{0x1302,
                      6,
                      "Radio Tavello",
                      kRadio,
                      Video::None,
                      "",
                      {{Audio::Mp2, "deu", 500}, {Audio::Aac, "eng", 1000}},
                      false,
                      0x0200,
                      Lineup::Radio};
    return {690000, 3, {{0, 0x0301, {klassik, radio}}}};
}

} // namespace

const DemoBand &TheDemoBand() {
    // Built at the first call and kept until the program ends, so callers may hold references into
    // it.
    static const DemoBand band{
        0x3001, "Tavello Demo", 0x2114, "Tavello", {Mux490(), Mux594(), Mux690()}};
    return band;
}

uint16_t VideoPid(const DemoService &service) {
    return static_cast<uint16_t>(service.pmtPid + kVideoOffset);
}

uint16_t AudioPid(const DemoService &service, size_t track) {
    // The second track (track 1) of a service with PMT PID 0x0100 gets 0x0100 + 2 + 1 = 0x0103.
    return static_cast<uint16_t>(service.pmtPid + kAudioOffset + track);
}

uint16_t TeletextPid(const DemoService &service) {
    return static_cast<uint16_t>(service.pmtPid + kTeletextOffset);
}

uint16_t SubtitlePid(const DemoService &service) {
    return static_cast<uint16_t>(service.pmtPid + kSubtitleOffset);
}

// The order matters: the encoder matches these PIDs by position with the picture and then the
// audio tracks.
std::vector<uint16_t> EncodedPids(const DemoService &service) {
    std::vector<uint16_t> pids;
    if (service.video != Video::None) {
        pids.push_back(VideoPid(service));
    }
    for (size_t track = 0; track < service.audio.size(); ++track) {
        pids.push_back(AudioPid(service, track));
    }
    return pids;
}

std::string TsFileName(const DemoMultiplex &mux, const DemoPlp &plp) {
    // 490000 kHz and PLP 0 give "mux490-plp0.ts". The encoder's cache name relies on the ending
    // being three characters long.
    return "mux" + std::to_string(mux.frequencyKhz / 1000) + "-plp" + std::to_string(plp.id) +
           ".ts";
}

} // namespace tavello::demomux
