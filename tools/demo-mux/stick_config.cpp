/*
 * Assembles the stick's JSON text by plain string joining. StickConfigJson writes the fixed
 * identity and text blocks, then adds each multiplex of the band through MultiplexJson, which
 * calls PlpJson for each of its streams. Multiplexes and streams keep the order of the band's
 * vectors. Nothing is escaped or parsed on the way, so each piece must already be valid JSON at
 * the place where it is put.
 */
#include "stick_config.h"

namespace tavello::demomux {

namespace {

// Device information, stick type ("0041", hardware, variant, manufacturer,
// flag 01 and sub-variant) and customisation data ("##"-separated).
constexpr char kInfo[] = "K1##V1.2-105##M7##0001E240";
constexpr char kType[] = "0041000100020003010004";
constexpr char kCustomisation[] =
    "00000012345##Tavello Demo##0000001234##CAV1.0##VELANOR##USB TV-Stick##V1.2-105##BL2.0##"
    "SN0001";
// The module's MMI: a main menu whose one-character separator the player
// leaves out, and a blind four-digit PIN enquiry behind "Change PIN".
constexpr char kMenus[] = R"({
    "main": {"kind": "menu", "title": "Tavello CAM", "sub_title": "Main menu",
             "bottom": "Select an entry", "items": ["Smartcard", "-", "Change PIN", "Info"],
             "next": ["", "", "pin", ""]},
    "pin": {"kind": "enquiry", "text": "Please enter your PIN", "blind": true,
            "answer_length": 4, "next": "close"}
  })";
constexpr int kStrength = 80;
constexpr int kQuality = 70;

// Only adds the quotation marks: the text must hold no quotation mark, backslash or control
// character, or the JSON breaks.
std::string Quoted(const std::string &text) {
    return "\"" + text + "\"";
}

std::string PlpJson(const DemoMultiplex &mux, const DemoPlp &plp) {
    return "{\"id\": " + std::to_string(plp.id) +
           ", \"profile\": 0, \"ts\": " + Quoted(TsFileName(mux, plp)) + "}";
}

std::string MultiplexJson(const DemoMultiplex &mux) {
    std::string plps;
    for (const DemoPlp &plp : mux.plps) {
        // The separator goes before each entry but the first, told by the still empty string, so
        // that no comma trails the last one, which JSON forbids.
        plps += (plps.empty() ? "" : ",\n              ") + PlpJson(mux, plp);
    }
    return "    {\"frequency_khz\": " + std::to_string(mux.frequencyKhz) +
           ", \"system\": \"T2\", \"bandwidth_mhz\": 8,\n     \"plps\": [" + plps +
           "],\n     \"strength\": " + std::to_string(kStrength) +
           ", \"quality\": " + std::to_string(kQuality) +
           ", \"bitrate\": " + std::to_string(kMuxBitrate) +
           ",\n     \"inject_time\": true, \"time\": {\"present_following_from_schedule\": true}}";
}

} // namespace

std::string StickConfigJson(const DemoBand &band) {
    std::string multiplexes;
    for (const DemoMultiplex &mux : band.multiplexes) {
        multiplexes += (multiplexes.empty() ? "" : ",\n") + MultiplexJson(mux);
    }
    // kMenus goes in without Quoted because it is already a JSON object, not a text.
    return std::string("{\n  \"identity\": {\"vid\": \"0x2012\", \"pid\": \"0x0813\"},\n") +
           "  \"info\": " + Quoted(kInfo) + ",\n  \"type\": " + Quoted(kType) +
           ",\n  \"customisation\": " + Quoted(kCustomisation) + ",\n  \"menus\": " + kMenus +
           ",\n  \"multiplexes\": [\n" + multiplexes + "\n  ]\n}\n";
}

} // namespace tavello::demomux
