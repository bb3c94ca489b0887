// What each channel of the demo band shows, from the band's own
// description: its test pattern's marks at their places in the picture,
// fitted into the video area at the picture's aspect with black bars
// beside it. A switch is proven by the new channel's own picture, not by a
// picture that differs from the one before (a moving picture of the old
// channel differs from itself).
#ifndef TAVELLO_TESTS_REALRUN_DEMO_CHANNEL_H
#define TAVELLO_TESTS_REALRUN_DEMO_CHANNEL_H

#include "player_layout.h"
#include "real_run.h"
#include "screen_image.h"

#include "pattern_marks.h"

#include <string>
#include <vector>

namespace realrun {

struct DemoChannel {
    std::string name;
    // A radio service has no picture.
    bool video = false;
    // Its pattern's marks at the size it is encoded at; none for a pattern
    // without fixed colours.
    tavello::test::PictureMarks marks;
};

// The band's channel of that name; the scenario fails on a name the band
// does not have.
DemoChannel DemoChannelNamed(Scenario &scenario, const std::string &name);

// Where the picture goes in the video area: as large as fits at its aspect,
// in the middle.
Rect PicturePlace(const Rect &videoArea, const tavello::test::PictureMarks &picture);

// What the video area of the shot does not show as the channel's picture:
// the bars beside its place black, its place of many colours, each of its
// marks, and, for a pattern without marks, no other channel's pattern.
// Empty when it shows the channel.
std::vector<std::string> ChannelPictureProblems(const ScreenImage &shot, const Rect &videoArea,
                                                const DemoChannel &channel);

// The mouse at rest on the picture and no strip shown (RestOnPicture), then
// the channel's own picture within seconds (the moving line and dots of
// some patterns cover a mark now and then); the screenshot saved under
// shotName. The failure names what the last shot did not show.
ScreenImage WaitForChannelPicture(Scenario &scenario, const MainWindowLayout &layout,
                                  const std::string &channel, const std::string &shotName,
                                  int seconds = 120);

} // namespace realrun

#endif
