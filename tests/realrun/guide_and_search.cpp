// The TV guide and the programme search, as a user finds a programme and
// watches it: the main menu's "TV GUIDE", its "PROGRAMS" page, today's
// schedule, the running programme of Tavello Drei HD, its details and
// "WATCH", which switches the picture to that channel. Then the main
// menu's "SEARCH", a title read in the guide's schedule of Rock'n'Roll HD
// typed in, the results (the channel and the programme), and the channel's
// tile, which switches the picture to that channel. The texts are read from
// the screen (screen_text.h); the channel that plays is what the programme
// strip names.
#include "menu_steps.h"
#include "player_steps.h"
#include "real_run.h"
#include "text_steps.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::ScreenImage;
using realrun::ScreenText;
using realrun::TopLevel;
using realrun::Word;

namespace {

// The TV guide's form: the row of its two page buttons, then on the
// programmes page the row of channel logos (names), then the day bars.
constexpr int kGuideTabsHeight = 46;
constexpr int kGuideLogoRowHeight = 100;

Rect Band(const Rect &r, int top, int height) {
    return {r.x, top, r.w, height};
}
Rect Below(const Rect &r, int y) {
    return {r.x, y, r.w, r.Bottom() + 1 - y};
}

// The titles of the programmes of Tavello Drei HD and of Rock'n'Roll HD in
// the demo band (tools/demo-mux): the one the guide shows running is
// taken as written here, so that a letter the OCR program misreads is not
// typed into the search.
const std::vector<std::string> kDreiTitles = {"Nachrichten",   "Wetterbericht", "Die lange Reise",
                                              "Quiz am Abend", "Sport kompakt", "Tod am Hafen",
                                              "Magazin"};
const std::vector<std::string> kRockTitles = {"Rock Classics", "Live im Studio", "Charts",
                                              "Konzert"};

// A channel's running programme in today's schedule: the "NOW" of the
// channel's column (the logo's column, columnWidth wide) and, of titles,
// the one that follows it on its line.
struct RunningTile {
    Rect now;
    std::string title;
};

std::optional<RunningTile> RunningTileOf(const ScreenText &schedule, const Rect &logo,
                                         int columnWidth, const std::vector<std::string> &titles) {
    const int left = logo.CentreX() - columnWidth / 2;
    RunningTile tile;
    for (const Word &word : schedule.Words()) {
        if (word.text == "NOW" && word.box.x >= left && word.box.x < left + columnWidth) {
            tile.now = word.box;
        }
    }
    if (tile.now.Empty()) {
        return std::nullopt;
    }
    const Rect line{tile.now.Right(), tile.now.y - tile.now.h / 2,
                    left + columnWidth - tile.now.Right(), tile.now.h * 2};
    for (const std::string &title : titles) {
        if (schedule.Find(title, line)) {
            tile.title = title;
            return tile;
        }
    }
    return std::nullopt;
}

// The running programmes of both channels under the schedule's "NOW" band.
// The guide fills a channel's column as the stick receives its schedule:
// the running programme of a channel of another multiplex than the one
// that plays may come some seconds after the start.
std::pair<RunningTile, RunningTile> WaitForRunningTiles(Scenario &scenario, const Rect &schedule,
                                                        const Rect &drei, const Rect &rock) {
    const int columnWidth = rock.CentreX() - drei.CentreX();
    std::optional<RunningTile> dreiTile;
    std::optional<RunningTile> rockTile;
    std::string read;
    ScreenImage shot;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!dreiTile || !rockTile) {
        if (std::chrono::steady_clock::now() >= end) {
            scenario.Fail("\"NOW\" and a title of theirs in the columns of Tavello Drei HD and "
                          "Rock'n'Roll HD, within 120 s (the schedule reads \"" +
                          read + "\")");
        }
        shot = scenario.Shot();
        const ScreenText text = realrun::ReadText(scenario, shot, schedule, "eng");
        read = text.Text();
        dreiTile = RunningTileOf(text, drei, columnWidth, kDreiTitles);
        rockTile = RunningTileOf(text, rock, columnWidth, kRockTitles);
    }
    scenario.Save(shot, "guide-today");
    std::printf("  Tavello Drei HD runs \"%s\", Rock'n'Roll HD \"%s\"\n", dreiTile->title.c_str(),
                rockTile->title.c_str());
    return {*dreiTile, *rockTile};
}

// The picture no longer the one before (the overlays gone), and the
// programme strip, brought up at the window's bottom, naming the channel.
void CheckPlaying(Scenario &scenario, const MainWindowLayout &layout, const ScreenImage &before,
                  const std::string &channel, const std::string &name) {
    realrun::RestOnPicture(scenario, layout);
    scenario.WaitFor("a picture other than the one before", 60, [&] {
        return scenario.Shot().ChangedShare(before, layout.PictureMiddle()) > 0.3;
    });
    scenario.Save(scenario.Shot(), name);
    const Rect W = layout.Window();
    scenario.MoveMouse(W.x + 260, W.Bottom() - 60);
    const TopLevel strip =
        realrun::WaitForPlayerWindow(scenario, "ProgressView", "the programme strip");
    // The channel's name at the strip's left, over the picture: the strip
    // has no background of its own.
    realrun::WaitForText(scenario, {strip.rect.x, strip.rect.y, strip.rect.w / 3, strip.rect.h},
                         channel, name + "-strip");
    realrun::RestOnPicture(scenario, layout);
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("guide_and_search", argc, argv);
    const MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    const ScreenImage eins = scenario.Shot();

    scenario.Step("main menu, TV GUIDE");
    const TopLevel menu = realrun::OpenMainMenu(scenario, layout);
    realrun::ClickText(scenario, menu.rect, "TV GUIDE", "main-menu");
    const TopLevel guide = realrun::WaitForPlayerWindow(scenario, "TvGuideView", "the TV guide");
    // Right of the main menu, over its shadow, as high as it.
    const Rect expected{menu.rect.Right() + 1 - 38, menu.rect.y, guide.rect.w, menu.rect.h};
    scenario.Check(guide.rect == expected,
                   "the TV guide at " + expected.Text() + " (it is at " + guide.rect.Text() + ")");

    scenario.Step("PROGRAMS, today");
    const Rect G = guide.rect;
    realrun::ClickText(scenario, Band(G, G.y, kGuideTabsHeight), "PROGRAMS", "guide-now");
    const int bars = G.y + kGuideTabsHeight + kGuideLogoRowHeight;
    const Rect today = realrun::ClickText(scenario, Band(G, bars, 60), "TODAY", "guide-programs");
    const ScreenText logos =
        realrun::WaitForPhrases(scenario, Band(G, G.y + kGuideTabsHeight, kGuideLogoRowHeight),
                                {"Tavello Drei HD", "Rock'n'Roll HD"}, "guide-logos");
    const Rect drei = *logos.Find("Tavello Drei HD");
    const Rect rock = *logos.Find("Rock'n'Roll HD");
    const auto [running, rockRunning] =
        WaitForRunningTiles(scenario, Below(G, today.Bottom() + 4), drei, rock);

    scenario.Step("\"" + running.title + "\" on Tavello Drei HD: its details");
    scenario.Click(running.now.Right() + 20, running.now.CentreY());
    // The details window covers the video area; its texts are read below
    // the guide's logo row, which shows through.
    const TopLevel detailsWindow =
        realrun::WaitForPlayerWindow(scenario, "ChannelDetailedInfo", "the details");
    const Rect details = Below(detailsWindow.rect, today.Bottom() + 4);
    const ScreenText shown = realrun::WaitForPhrases(
        scenario, details, {"Tavello Drei HD", running.title, "WATCH"}, "details");
    const Rect watch = *shown.Find("WATCH");
    scenario.Click(watch.CentreX(), watch.CentreY());

    scenario.Step("WATCH: Tavello Drei HD plays");
    CheckPlaying(scenario, layout, eins, "Tavello Drei", "watching-drei");
    const ScreenImage dreiPicture = scenario.Shot();

    scenario.Step("main menu, SEARCH");
    const TopLevel searchMenu = realrun::OpenMainMenu(scenario, layout);
    realrun::ClickText(scenario, searchMenu.rect, "SEARCH", "main-menu-again");
    const TopLevel search = realrun::WaitForPlayerWindow(scenario, "SearchView", "the search");
    realrun::WaitForText(scenario, Band(search.rect, search.rect.y, search.rect.h / 3),
                         "What are you looking for?", "search");

    scenario.Step("type \"" + rockRunning.title + "\", seen in the guide");
    // The search field has the keyboard focus.
    realrun::TypeText(scenario, rockRunning.title);
    scenario.Key("Return");
    const ScreenText results = realrun::WaitForPhrases(
        scenario, search.rect, {"CHANNELS", "SHOWS", "Rock'n'Roll HD"}, "results", 60);
    const Rect channels = *results.Find("CHANNELS");
    // "TV SHOWS": its "TV" is read as "T¥" at times.
    const Rect shows = *results.Find("SHOWS");
    realrun::WaitForText(scenario, Below(search.rect, shows.Bottom()), rockRunning.title,
                         "results-programmes");

    scenario.Step("the channel's tile: Rock'n'Roll HD plays");
    realrun::ClickText(
        scenario, {search.rect.x, channels.Bottom(), search.rect.w, shows.y - channels.Bottom()},
        "Rock'n'Roll HD", "results-channels");
    CheckPlaying(scenario, layout, dreiPicture, "Rock'n'Roll HD", "watching-rock");
    return scenario.Finish();
}
