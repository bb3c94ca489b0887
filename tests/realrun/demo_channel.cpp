/*
 * Decides from a screenshot whether a given channel of the demo band is on screen. The band's
 * description is turned into channels with colour marks in source pixels, PicturePlace fits the
 * picture into the video area, and each mark is scaled into that place and compared with the shot.
 * ChannelPictureProblems gathers every mismatch as text, and an empty list means the channel is
 * shown. WaitForChannelPicture repeats that check on fresh shots until the list is empty. No state
 * is kept between calls; the channel list is built anew each time.
 */
#include "demo_channel.h"

#include "player_steps.h"

#include "demo_band.h"

#include <algorithm>
#include <cstdio>

namespace realrun {

namespace {

namespace demomux = tavello::demomux;
using tavello::test::ColourMark;
using tavello::test::PictureMarks;

// The scaler and the colour conversion move a bar's colour by some levels;
// the marks lie in the middle of their bars.
constexpr int kMarkTolerance = 40;
// A bar beside the picture this narrow is not looked at: the place is
// rounded to whole pixels.
constexpr int kLeastBar = 6;

// Marks are computed for 1280x720 when the service is Hevc720p and for 720x576 otherwise, radio
// services included. ScreenPoint scales by this size, so it has to agree with the size the pattern
// is laid out for.
std::vector<DemoChannel> BandChannels() {
    std::vector<DemoChannel> channels;
    for (const demomux::DemoMultiplex &mux : demomux::TheDemoBand().multiplexes) {
        for (const demomux::DemoPlp &plp : mux.plps) {
            for (const demomux::DemoService &service : plp.services) {
                const bool hd = service.video == demomux::Video::Hevc720p;
                channels.push_back({service.name, service.video != demomux::Video::None,
                                    tavello::test::DemoPatternMarks(
                                        service.pattern, hd ? 1280 : 720, hd ? 720 : 576)});
            }
        }
    }
    return channels;
}

// The screen point of the middle of a source pixel in the picture's place.
std::pair<int, int> ScreenPoint(const Rect &place, const PictureMarks &picture,
                                const ColourMark &mark) {
    // The middle of source pixel x is x + 1/2, written as (2x + 1) / 2 to stay in integers. Pixel
    // 640 of 1280 in a place 640 wide gives 1281 * 640 / 2560 = 320, counted from the place's left
    // edge.
    return {place.x + (2 * mark.x + 1) * place.w / (2 * picture.width),
            place.y + (2 * mark.y + 1) * place.h / (2 * picture.height)};
}

std::string Hex(uint32_t colour) {
    char text[16];
    std::snprintf(text, sizeof text, "#%06x", colour & 0xffffffu);
    return text;
}

// The marks of the picture the shot does not show at their places.
std::vector<std::string> MissingMarks(const ScreenImage &shot, const Rect &place,
                                      const PictureMarks &picture) {
    std::vector<std::string> missing;
    for (const ColourMark &mark : picture.marks) {
        const auto [x, y] = ScreenPoint(place, picture, mark);
        const uint32_t shown = shot.At(x, y);
        if (!Near(shown, mark.colour & 0xffffffu, kMarkTolerance)) {
            missing.push_back(mark.what + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                              ") is " + Hex(shown) + ", expected " + Hex(mark.colour));
        }
    }
    return missing;
}

} // namespace

DemoChannel DemoChannelNamed(Scenario &scenario, const std::string &name) {
    for (const DemoChannel &channel : BandChannels()) {
        if (channel.name == name) {
            return channel;
        }
    }
    // No return follows, so this function relies on Fail not coming back.
    scenario.Fail("the demo band has no channel \"" + name + "\"");
}

Rect PicturePlace(const Rect &videoArea, const PictureMarks &picture) {
    // Widths and heights as 64-bit products: the picture's shape against
    // the area's.
    const int64_t pictureWide = int64_t(picture.width) * picture.sarNum;
    const int64_t pictureHigh = int64_t(picture.height) * picture.sarDen;
    // The two aspects are compared by cross-multiplying, which avoids rounding. A 1280x720 picture
    // with square pixels in a 1200x600 area gives 864000 > 768000, so the height is filled: the
    // width is 600 * 1280 / 720 = 1066, with 67 pixels left of it. In a 1000x600 area the width is
    // filled instead and the height becomes 562.
    if (int64_t(videoArea.w) * pictureHigh > int64_t(videoArea.h) * pictureWide) {
        const int w = int(int64_t(videoArea.h) * pictureWide / pictureHigh);
        return {videoArea.x + (videoArea.w - w) / 2, videoArea.y, w, videoArea.h};
    }
    const int h = int(int64_t(videoArea.w) * pictureHigh / pictureWide);
    return {videoArea.x, videoArea.y + (videoArea.h - h) / 2, videoArea.w, h};
}

std::vector<std::string> ChannelPictureProblems(const ScreenImage &shot, const Rect &videoArea,
                                                const DemoChannel &channel) {
    std::vector<std::string> problems;
    const Rect place = PicturePlace(videoArea, channel.marks);
    // The bars beside the place, less a few pixels at their edges.
    const int barW = place.x - videoArea.x;
    const int barH = place.y - videoArea.y;
    std::vector<Rect> bars;
    // Two pixels are cut from each edge of a bar, so the narrowest one examined, 6 wide, still
    // leaves 2 columns to sample.
    if (barW >= kLeastBar) {
        bars.push_back({videoArea.x + 2, place.y + 2, barW - 4, place.h - 4});
        bars.push_back({place.x + place.w + 2, place.y + 2, barW - 4, place.h - 4});
    }
    if (barH >= kLeastBar) {
        bars.push_back({place.x + 2, videoArea.y + 2, place.w - 4, barH - 4});
        bars.push_back({place.x + 2, place.y + place.h + 2, place.w - 4, barH - 4});
    }
    for (const Rect &bar : bars) {
        const double black = shot.ColourShare(bar, 0x000000);
        if (black < 0.95) {
            problems.push_back("the bar " + bar.Text() + " beside the picture's place " +
                               place.Text() + " is black at " + std::to_string(int(black * 100)) +
                               " % only");
        }
    }
    const Rect inside = place.Inset(place.w / 8, place.h / 8);
    if (shot.Colours(inside) <= 16) {
        problems.push_back("the picture's place " + place.Text() + " has few colours");
    }
    for (const std::string &missing : MissingMarks(shot, place, channel.marks)) {
        problems.push_back(missing);
    }
    if (channel.marks.marks.empty()) {
        // A pattern without fixed colours: none of the others is shown.
        for (const DemoChannel &other : BandChannels()) {
            // Without the test for empty marks, a channel that has none would count as shown,
            // since MissingMarks finds nothing missing in an empty list; the expected channel
            // itself would then be reported. Each other channel is fitted by its own aspect, as
            // its marks may lie elsewhere on the screen.
            if (!other.marks.marks.empty() &&
                MissingMarks(shot, PicturePlace(videoArea, other.marks), other.marks).empty()) {
                problems.push_back("the picture shows the pattern of " + other.name);
            }
        }
    }
    return problems;
}

ScreenImage WaitForChannelPicture(Scenario &scenario, const MainWindowLayout &layout,
                                  const std::string &channel, const std::string &shotName,
                                  int seconds) {
    const DemoChannel expected = DemoChannelNamed(scenario, channel);
    RestOnPicture(scenario, layout);
    ScreenImage shot;
    std::vector<std::string> problems;
    std::string printed;
    // Each try overwrites shot and problems, so after a successful wait shot is the very image
    // that passed, and that one is saved and returned.
    scenario.WaitFor(channel + "'s own picture (its pattern at its aspect)", seconds, [&] {
        shot = scenario.Shot();
        problems = ChannelPictureProblems(shot, layout.FullArea(), expected);
        std::string now;
        for (const std::string &problem : problems) {
            now += "\n    " + problem;
        }
        // Printed only when the list of problems differs from the last one printed, so a long wait
        // on an unchanged picture does not flood the output.
        if (!now.empty() && now != printed) {
            std::printf("  not yet %s's picture:%s\n", channel.c_str(), now.c_str());
            printed = now;
        }
        return problems.empty();
    });
    scenario.Save(shot, shotName);
    return shot;
}

} // namespace realrun
