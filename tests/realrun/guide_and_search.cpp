// The TV guide and the programme search, as a user finds a programme and
// watches it: the main menu's "TV GUIDE", its "PROGRAMS" page, today's
// schedule, the running programme of Tavello Zwei HD, its details and
// "WATCH", which switches the picture to that channel. Then the main
// menu's "SEARCH", the title the guide shows running on Tavello Eins HD
// typed in, the results (the channel and the programme), and the channel's
// tile, which switches the picture to that channel. The two channels share
// the multiplex that plays, whose guide the stick receives all the time
// (a channel of another multiplex has only what the channel search
// gathered). The texts are read from the screen (screen_text.h); the
// channel that plays is what the programme strip names.
#include "demo_channel.h"
#include "player_steps.h"
#include "real_run.h"
#include "text_steps.h"

#include <cctype>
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
// The logo row's list starts this far right of the guide's left edge; its
// right arrow (15 x 22) stands 38 px left of the guide's right edge, in
// the middle of the row.
constexpr int kLogoListLeft = 70;
constexpr int kRightArrowFromRight = 38;
constexpr int kArrowWidth = 15;

Rect Band(const Rect &r, int top, int height) {
    return {r.x, top, r.w, height};
}
Rect Below(const Rect &r, int y) {
    return {r.x, y, r.w, r.Bottom() + 1 - y};
}

// The titles of the programmes of Tavello Eins HD and of Tavello Zwei HD
// in the demo band (tools/demo-mux), each told by its first word (a long
// title is cut short in the schedule): the one the guide shows running is
// taken as written here, so that a letter the OCR program misreads is not
// typed into the search.
const std::vector<std::string> kEinsTitles = {"Nachrichten",   "Wetterbericht", "Die lange Reise",
                                              "Quiz am Abend", "Sport kompakt", "Tod am Hafen",
                                              "Magazin"};
const std::vector<std::string> kZweiTitles = {"Expedition Alpen", "Technik erklaert",
                                              "Unterwegs in Norwegen", "Nachrichten"};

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
        if (schedule.FindNear(title.substr(0, title.find(' ')), line)) {
            tile.title = title;
            return tile;
        }
    }
    return std::nullopt;
}

// The running programmes of both channels under the schedule's "NOW" band,
// each in the column under its name (eins and zwei, the centres of the
// names in the logo row).
std::pair<RunningTile, RunningTile> WaitForRunningTiles(Scenario &scenario, const Rect &schedule,
                                                        int eins, int zwei) {
    const int columnWidth = zwei - eins;
    std::optional<RunningTile> einsTile;
    std::optional<RunningTile> zweiTile;
    std::string read;
    ScreenImage shot;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!einsTile || !zweiTile) {
        if (std::chrono::steady_clock::now() >= end) {
            scenario.Fail("\"NOW\" and a title of theirs in the columns of Tavello Eins HD and "
                          "Tavello Zwei HD, within 60 s (the schedule reads \"" +
                          read + "\")");
        }
        shot = scenario.Shot();
        const ScreenText text = realrun::ReadText(scenario, shot, schedule);
        read = text.Text();
        einsTile = RunningTileOf(text, {eins, 0, 1, 1}, columnWidth, kEinsTitles);
        zweiTile = RunningTileOf(text, {zwei, 0, 1, 1}, columnWidth, kZweiTitles);
    }
    scenario.Save(shot, "guide-today");
    std::printf("  Tavello Eins HD runs \"%s\", Tavello Zwei HD \"%s\"\n", einsTile->title.c_str(),
                zweiTile->title.c_str());
    return {*einsTile, *zweiTile};
}

// A line of a schedule column starts with its programme's start time or
// with "NOW" (the OCR program reads a 0 as O at times).
bool IsLineStart(const std::string &word) {
    if (word == "NOW") {
        return true;
    }
    const size_t colon = word.find(':');
    if (colon == std::string::npos || colon == 0 || colon > 2 || word.size() != colon + 3) {
        return false;
    }
    for (size_t i = 0; i < word.size(); ++i) {
        if (i != colon && !std::isdigit(static_cast<unsigned char>(word[i])) && word[i] != 'O') {
            return false;
        }
    }
    return true;
}

// After steps of the right arrow the first column shown is whole: every
// line that starts at the list's left edge starts with a time or "NOW",
// not with the cut-off end of one ("00 Technik", "W Expedition").
void CheckFirstColumnWhole(Scenario &scenario, const Rect &schedule, int listLeft, int columnWidth,
                           const std::string &name) {
    const ScreenImage shot = scenario.Shot();
    scenario.Save(shot, name);
    const ScreenText text = realrun::ReadText(scenario, shot, schedule);
    int starts = 0;
    for (const Word &word : text.Words()) {
        if (word.box.x < listLeft - 4 || word.box.x >= listLeft + columnWidth / 4) {
            continue;
        }
        scenario.Check(IsLineStart(word.text), "the first column's line starting \"" + word.text +
                                                   "\" is whole (a time or NOW)");
        ++starts;
    }
    scenario.Check(starts >= 2,
                   "lines read at the first column's left edge (the schedule reads \"" +
                       text.Text() + "\")");
}

// The channel's own picture (the overlays gone), and the programme strip,
// brought up at the window's bottom, naming the channel (as channel reads
// it on the strip).
void CheckPlaying(Scenario &scenario, const MainWindowLayout &layout, const std::string &service,
                  const std::string &channel, const std::string &name) {
    realrun::WaitForChannelPicture(scenario, layout, service, name, 60);
    const Rect W = layout.Window();
    scenario.MoveMouse(W.x + 260, W.Bottom() - 60);
    const TopLevel strip =
        realrun::WaitForPlayerWindow(scenario, "ProgressView", "the programme strip");
    // The channel's name at the strip's left, over the picture: the strip
    // has no background of its own, so the white letters stand on the
    // moving picture's colours and are read in turns as shown and as white
    // letters.
    realrun::WaitForTextInWindow(scenario, "ProgressView", channel, 30,
                                 {0, 0, strip.rect.w / 3, strip.rect.h});
    scenario.Save(scenario.Shot(), name + "-strip");
    realrun::RestOnPicture(scenario, layout);
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("guide_and_search", argc, argv);
    const MainWindowLayout layout = realrun::FirstStartToPicture(scenario);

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
    // The names in the logo row: Tavello Zwei HD's column lies halfway
    // between those of Eins and Drei (its name is too small for the OCR
    // program at times).
    const ScreenText logos =
        realrun::WaitForPhrases(scenario, Band(G, G.y + kGuideTabsHeight, kGuideLogoRowHeight),
                                {"Tavello Eins HD", "Tavello Drei HD"}, "guide-logos");
    const int eins = logos.Find("Tavello Eins HD")->CentreX();
    const int zwei = (eins + logos.Find("Tavello Drei HD")->CentreX()) / 2;
    const auto [einsRunning, zweiRunning] =
        WaitForRunningTiles(scenario, Below(G, today.Bottom() + 4), eins, zwei);

    scenario.Step("\"" + zweiRunning.title + "\" on Tavello Zwei HD: its details");
    scenario.Click(zweiRunning.now.Right() + 20, zweiRunning.now.CentreY());
    // The details window covers the video area; its texts are read below
    // the guide's logo row, which shows through.
    const TopLevel detailsWindow =
        realrun::WaitForPlayerWindow(scenario, "ChannelDetailedInfo", "the details");
    const Rect details = Below(detailsWindow.rect, today.Bottom() + 4);
    const ScreenText shown = realrun::WaitForPhrases(
        scenario, details, {"Tavello Zwei HD", zweiRunning.title, "WATCH"}, "details");
    const Rect watch = *shown.Find("WATCH");
    scenario.Click(watch.CentreX(), watch.CentreY());

    scenario.Step("WATCH: Tavello Zwei HD plays");
    CheckPlaying(scenario, layout, "Tavello Zwei HD", "Tavello Zwei", "watching-zwei");

    scenario.Step("main menu, SEARCH");
    const TopLevel searchMenu = realrun::OpenMainMenu(scenario, layout);
    realrun::ClickText(scenario, searchMenu.rect, "SEARCH", "main-menu-again");
    const TopLevel search = realrun::WaitForPlayerWindow(scenario, "SearchView", "the search");
    realrun::WaitForText(scenario, Band(search.rect, search.rect.y, search.rect.h / 3),
                         "What are you looking for?", "search");

    scenario.Step("type \"" + einsRunning.title + "\", seen in the guide");
    // The search field has the keyboard focus.
    realrun::TypeText(scenario, einsRunning.title);
    scenario.Key("Return");
    const ScreenText results = realrun::WaitForPhrases(
        scenario, search.rect, {"CHANNELS", "SHOWS", "Tavello Eins HD"}, "results", 60);
    const Rect channels = *results.Find("CHANNELS");
    // "TV SHOWS": its "TV" is read as "T\u00a5" at times.
    const Rect shows = *results.Find("SHOWS");
    realrun::WaitForText(scenario, Below(search.rect, shows.Bottom()), einsRunning.title,
                         "results-programmes");

    scenario.Step("the channel's tile: Tavello Eins HD plays");
    realrun::ClickText(
        scenario, {search.rect.x, channels.Bottom(), search.rect.w, shows.y - channels.Bottom()},
        "Tavello Eins HD", "results-channels");
    CheckPlaying(scenario, layout, "Tavello Eins HD", "Tavello Eins", "watching-eins");

    scenario.Step("TV GUIDE, PROGRAMS, today again: the right arrow, twice");
    const TopLevel menuAgain = realrun::OpenMainMenu(scenario, layout);
    realrun::ClickText(scenario, menuAgain.rect, "TV GUIDE", "main-menu-guide-again");
    realrun::WaitForPlayerWindow(scenario, "TvGuideView", "the TV guide");
    realrun::ClickText(scenario, Band(G, G.y, kGuideTabsHeight), "PROGRAMS", "guide-now-again");
    const Rect todayAgain =
        realrun::ClickText(scenario, Band(G, bars, 60), "TODAY", "guide-programs-again");
    const Rect logoRow = Band(G, G.y + kGuideTabsHeight, kGuideLogoRowHeight);
    realrun::WaitForPhrases(scenario, logoRow, {"Tavello Eins HD"}, "guide-logos-again");
    // The channels move by whole columns: the first one shown is never cut
    // at the left.
    const int arrowX = G.Right() + 1 - kRightArrowFromRight + kArrowWidth / 2;
    const int arrowY = G.y + kGuideTabsHeight + kGuideLogoRowHeight / 2;
    for (int step = 1; step <= 2; ++step) {
        const ScreenImage before = scenario.Shot();
        scenario.Click(arrowX, arrowY);
        scenario.WaitFor("the logo row moved by the right arrow", 10,
                         [&] { return scenario.Shot().ChangedShare(before, logoRow) > 0.02; });
        CheckFirstColumnWhole(scenario, Below(G, todayAgain.Bottom() + 4), G.x + kLogoListLeft,
                              zwei - eins, "guide-right-arrow-" + std::to_string(step));
    }
    return scenario.Finish();
}
