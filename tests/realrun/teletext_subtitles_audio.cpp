// Teletext, subtitles and the audio language of the demo band's first
// channel (Tavello Eins HD: a teletext index page, DVB subtitles, German
// sound at 440 Hz and English at 660 Hz), as a user reaches them through
// the programme strip's MORE INFO panel and its three buttons:
//  - the audio button's list marks the language heard; choosing the other
//    one moves the mark, the tone changes to that language's and the sound
//    goes on;
//  - the subtitle button's "DE" draws the subtitle's words in their box
//    above the picture's bottom edge, the picture moving around them;
//    "INACTIVE" takes them away;
//  - the teletext button opens the index page over the picture: its texts,
//    its yellow title and its four coloured keys on a black page; the
//    tool bar's "100%" makes the page's ground clear, so the moving picture
//    shows between the rows; "Exit" closes it.
// Both passes: the subtitles and the clear teletext page are see-through
// windows, drawn otherwise without a compositing manager.
#include "player_steps.h"
#include "real_run.h"
#include "text_steps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::ScreenImage;
using realrun::TopLevel;

namespace {

// The radio mark of a chosen row in the player's lists.
constexpr uint32_t kMarkColour = 0x84bc34;

// Escape closes an open list (a click on the picture would, but a second
// click soon after it makes a double click: full screen); a click on the
// picture closes the panel.
void ClosePanel(Scenario &scenario, const MainWindowLayout &layout) {
    if (realrun::PlayerWindow(scenario, "SubTitleLanguageView")) {
        scenario.Key("Escape");
        scenario.WaitFor("the list closed by Escape", 30,
                         [&] { return !realrun::PlayerWindow(scenario, "SubTitleLanguageView"); });
    }
    const Rect W = layout.Window();
    scenario.Click(W.CentreX(), W.y + W.h / 3);
    scenario.WaitFor("the MORE INFO panel closed by a click on the picture", 30,
                     [&] { return !realrun::PlayerWindow(scenario, "MediaInfoView"); });
    realrun::RestOnPicture(scenario, layout);
}

// The panel's title row has the subtitle, audio and teletext buttons at
// the right: 44 px wide each, the teletext button 50 px off the edge and
// 90 px right of the audio button.
constexpr int kButtonRow = 47;
void ClickPanelButton(Scenario &scenario, const Rect &panel, int fromRight) {
    const int teletext = panel.Right() - 50 - 22;
    const int x[] = {teletext, teletext - 22 - 90 - 22, teletext - 22 - 90 - 44 - 22};
    scenario.Click(x[fromRight], panel.y + kButtonRow);
}
constexpr int kTeletextButton = 0;
constexpr int kAudioButton = 1;
constexpr int kSubtitleButton = 2;

// --- Audio -----------------------------------------------------------------

struct Language {
    const char *row;
    double toneHz;
};
constexpr Language kGerman{"DE", 440.0};
constexpr Language kEnglish{"EN", 660.0};

// The row's radio mark, left of its text, is the chosen row's colour.
bool Marked(const ScreenImage &shot, const Rect &text) {
    const Rect mark{text.x - 26, text.CentreY() - 9, 20, 18};
    return shot.ColourShare(mark, kMarkColour, 40) > 0.15;
}

// The tone heard over a second, within seconds, near the language's.
void WaitForTone(Scenario &scenario, const Language &language, int seconds) {
    realrun::SoundSink::Mark mark = scenario.Sound().Now();
    double heard = 0.0;
    scenario.WaitFor("the " + std::string(language.row) + " sound's tone (" +
                         std::to_string(static_cast<int>(language.toneHz)) + " Hz)",
                     seconds, [&] {
                         const realrun::SoundSink::Mark now = scenario.Sound().Now();
                         if (now.frames - mark.frames < 48000) {
                             return false;
                         }
                         heard = scenario.Sound().ToneSince(mark);
                         mark = now;
                         std::printf("    tone %.0f Hz\n", heard);
                         return std::abs(heard - language.toneHz) < language.toneHz * 0.15;
                     });
}

void ChooseAudio(Scenario &scenario, const MainWindowLayout &layout) {
    scenario.Step("audio list");
    const TopLevel panel = realrun::OpenMediaInfo(scenario, layout);
    ClickPanelButton(scenario, panel.rect, kAudioButton);
    const std::vector<Rect> rows = realrun::WaitForPhrasesInWindow(
        scenario, "SubTitleLanguageView", {"Audio Options", kGerman.row, kEnglish.row}, 30);
    const Rect german = rows[1];
    const Rect english = rows[2];
    const ScreenImage list = scenario.Shot();
    const std::string listShot = scenario.Save(list, "audio-list");
    scenario.Check(Marked(list, german) != Marked(list, english),
                   "one of DE and EN marked in the audio list (" + listShot + ")");
    const bool germanHeard = Marked(list, german);
    const Language &heard = germanHeard ? kGerman : kEnglish;
    const Language &other = germanHeard ? kEnglish : kGerman;
    const Rect otherRow = germanHeard ? english : german;
    const Rect heardRow = germanHeard ? german : english;
    scenario.Step(std::string("the marked language heard (") + heard.row + ")");
    WaitForTone(scenario, heard, 30);

    scenario.Step(std::string("choose ") + other.row);
    const double loud = scenario.Sound().LoudSeconds();
    scenario.Click(otherRow.CentreX(), otherRow.CentreY());
    // The list closes with the choice.
    scenario.WaitFor("the audio list closed by the choice", 30,
                     [&] { return !realrun::PlayerWindow(scenario, "SubTitleLanguageView"); });
    WaitForTone(scenario, other, 60);
    scenario.WaitFor("the sound going on after the change of language (a second of it)", 30,
                     [&] { return scenario.Sound().LoudSeconds() > loud + 1.0; });

    scenario.Step(std::string("the audio list marks ") + other.row);
    ClickPanelButton(scenario, panel.rect, kAudioButton);
    scenario.WaitFor(std::string("the audio list with the mark on ") + other.row, 30, [&] {
        const ScreenImage shot = scenario.Shot();
        return realrun::PlayerWindow(scenario, "SubTitleLanguageView") && Marked(shot, otherRow) &&
               !Marked(shot, heardRow);
    });
    scenario.Save(scenario.Shot(), "audio-chosen");
    ClosePanel(scenario, layout);
}

// --- Subtitles ---------------------------------------------------------------

// The demo band's caption box on its 1280 x 720 display: 400 x 48 at
// (440, 632), the words' line in its rows 14 to 34. The picture fills the
// video area.
struct CaptionPlace {
    Rect words;
    Rect above;
    Rect below;
};

CaptionPlace CaptionOf(const MainWindowLayout &layout) {
    const Rect A = layout.FullArea();
    const auto X = [&](int x) { return A.x + x * A.w / 1280; };
    const auto Y = [&](int y) { return A.y + y * A.h / 720; };
    const int left = X(440);
    const int width = X(840) - left;
    return {{left, Y(632 + 17), width, Y(632 + 31) - Y(632 + 17)},
            {left, Y(632 + 3), width, Y(632 + 10) - Y(632 + 3)},
            {left, Y(632 + 38), width, Y(632 + 45) - Y(632 + 38)}};
}

int Level(uint32_t p) {
    return static_cast<int>((((p >> 16) & 0xff) * 3 + ((p >> 8) & 0xff) * 5 + (p & 0xff) * 2) / 10);
}

// The words: runs of columns where the line is one bright colour and
// clearly brighter than the box's darkened ground above and below it.
int CaptionWords(const ScreenImage &shot, const CaptionPlace &place) {
    const auto mean = [&](const Rect &r, int x) {
        int sum = 0;
        for (int y = r.y; y <= r.Bottom(); ++y) {
            sum += Level(shot.At(x, y));
        }
        return sum / std::max(1, r.h);
    };
    int words = 0;
    int gap = 1000;
    for (int x = place.words.x; x <= place.words.Right(); ++x) {
        int low = 255;
        int high = 0;
        for (int y = place.words.y; y <= place.words.Bottom(); ++y) {
            low = std::min(low, Level(shot.At(x, y)));
            high = std::max(high, Level(shot.At(x, y)));
        }
        const int line = mean(place.words, x);
        const bool word = high - low < 40 && line >= 150 &&
                          line - std::max(mean(place.above, x), mean(place.below, x)) >= 50;
        if (word) {
            words += gap >= 4 ? 1 : 0;
            gap = 0;
        } else {
            ++gap;
        }
    }
    return words;
}

void ChooseSubtitle(Scenario &scenario, const MainWindowLayout &layout, const std::string &row) {
    const TopLevel panel = realrun::OpenMediaInfo(scenario, layout);
    ClickPanelButton(scenario, panel.rect, kSubtitleButton);
    realrun::WaitForTextInWindow(scenario, "SubTitleLanguageView", "Subtitle Options", 30);
    realrun::ClickTextInWindow(scenario, "SubTitleLanguageView", row, 30);
    ClosePanel(scenario, layout);
}

void ShowSubtitles(Scenario &scenario, const MainWindowLayout &layout) {
    const CaptionPlace caption = CaptionOf(layout);
    scenario.Step("no subtitles before they are chosen");
    const ScreenImage before = scenario.Shot();
    const std::string beforeShot = scenario.Save(before, "no-subtitles");
    const int none = CaptionWords(before, caption);
    scenario.Check(none <= 1, "no subtitle words in " + caption.words.Text() + " (" +
                                  std::to_string(none) + " found: " + beforeShot + ")");

    scenario.Step("subtitles DE");
    ChooseSubtitle(scenario, layout, "DE");
    int words = 0;
    scenario.WaitFor("the subtitle's words (4 or more) in " + caption.words.Text(), 60, [&] {
        words = CaptionWords(scenario.Shot(), caption);
        return words >= 4;
    });
    scenario.Save(scenario.Shot(), "subtitles");
    // The picture goes on around them.
    realrun::WaitForMovingPicture(scenario, layout, "subtitles-over-picture", 30);

    scenario.Step("subtitles INACTIVE");
    ChooseSubtitle(scenario, layout, "INACTIVE");
    scenario.WaitFor("the subtitle's words gone", 30,
                     [&] { return CaptionWords(scenario.Shot(), caption) <= 1; });
    scenario.Save(scenario.Shot(), "subtitles-off");
}

// --- Teletext ----------------------------------------------------------------

// A band of the page, stretched over the view below its tool bar, from
// and to a percentage of its height: the title in the top 15 %, the index
// rows at 18 % to 35 %, nothing at 45 % to 85 %, the coloured keys' row in
// the last 8 %.
constexpr int kToolBar = 30;
Rect PageBand(const Rect &view, int fromPercent, int toPercent) {
    const int height = view.h - kToolBar;
    const int top = view.y + kToolBar + height * fromPercent / 100;
    return {view.x, top, view.w, view.y + kToolBar + height * toPercent / 100 - top};
}

int Pixels(const ScreenImage &shot, const Rect &r, uint32_t colour) {
    return static_cast<int>(shot.ColourShare(r, colour, 60) * r.w * r.h);
}

// The tool bar's "Exit" closes the view; the picture moves on.
void ExitTeletext(Scenario &scenario, const MainWindowLayout &layout) {
    scenario.Step("teletext Exit");
    const TopLevel view =
        realrun::WaitForPlayerWindow(scenario, "KvTeletextView", "the teletext view");
    realrun::ClickTextInWindow(scenario, "KvTeletextView", "Exit", 30,
                               {0, 0, view.rect.w, kToolBar});
    scenario.WaitFor("the teletext view closed", 30,
                     [&] { return !realrun::PlayerWindow(scenario, "KvTeletextView"); });
    realrun::WaitForMovingPicture(scenario, layout, "after-teletext", 30);
}

void ShowTeletext(Scenario &scenario, const MainWindowLayout &layout) {
    scenario.Step("teletext");
    const TopLevel panel = realrun::OpenMediaInfo(scenario, layout);
    ClickPanelButton(scenario, panel.rect, kTeletextButton);
    const TopLevel view =
        realrun::WaitForPlayerWindow(scenario, "KvTeletextView", "the teletext view");
    scenario.Check(view.rect == layout.FullArea(), "the teletext view over the video area " +
                                                       layout.FullArea().Text() + " (it is at " +
                                                       view.rect.Text() + ")");
    const Rect page{0, kToolBar, view.rect.w, view.rect.h - kToolBar};
    realrun::WaitForPhrasesInWindow(scenario, "KvTeletextView",
                                    {"Nachrichten", "Sport", "Untertitel"}, 60, page);
    const ScreenImage shot = scenario.Shot();
    const std::string path = scenario.Save(shot, "teletext");
    const Rect V = view.rect;
    scenario.Check(Pixels(shot, PageBand(V, 0, 15), 0xffff00) > 200,
                   "the page's title in yellow in " + PageBand(V, 0, 15).Text() + " (" + path +
                       ")");
    const Rect keys = PageBand(V, 92, 100);
    for (const auto &[colour, name] : {std::pair<uint32_t, const char *>{0xff0000, "red"},
                                       {0x00ff00, "green"},
                                       {0xffff00, "yellow"},
                                       {0x00ffff, "cyan"}}) {
        scenario.Check(Pixels(shot, keys, colour) > 100, std::string("the ") + name +
                                                             " key in the last row " + keys.Text() +
                                                             " (" + path + ")");
    }
    const Rect empty = PageBand(V, 45, 85);
    scenario.Check(shot.ColourShare(empty, 0x000000, 8) > 0.95,
                   "the page's black ground in its empty rows " + empty.Text());

    // "50%" of the transparency list: the page reads dimmed over the
    // picture on the desktop; on the bare server the window keeps the
    // page's text boxes, drawn opaque, and the picture shows around them.
    scenario.Step("teletext at 50 % transparency");
    const Rect list = realrun::ClickTextInWindow(scenario, "KvTeletextView", "0%", 30,
                                                 {V.w / 3, 0, V.w * 2 / 3, kToolBar});
    realrun::ClickText(scenario, {list.x - 40, list.y, 160, 200}, "50%", "transparency-list");
    realrun::WaitForPhrasesInWindow(scenario, "KvTeletextView", {"Nachrichten", "Sport"}, 60, page);
    const ScreenImage half = scenario.Shot();
    const std::string halfPath = scenario.Save(half, "teletext-50");
    if (!scenario.Desktop()) {
        scenario.Check(Pixels(half, PageBand(V, 0, 15), 0xffff00) > 200,
                       "the page's title in opaque yellow in " + PageBand(V, 0, 15).Text() + " (" +
                           halfPath + ")");
        scenario.Check(half.Colours(empty) > 16, "the picture in the page's empty rows " +
                                                     empty.Text() + " (" + halfPath + ")");
    }

    ExitTeletext(scenario, layout);
}

// Settings, Teletext, "TransParent": the page's ground clear, its letters
// opaque; the moving picture shows between the rows, on the desktop and
// (the window cut to the letters) on a bare server alike.
void ShowClearTeletext(Scenario &scenario, const MainWindowLayout &layout) {
    scenario.Step("main menu");
    realrun::RestOnPicture(scenario, layout);
    realrun::OpenMainMenu(scenario, layout);
    scenario.Step("teletext setting TransParent");
    realrun::ClickTextInWindow(scenario, "MainMenu", "SETTINGS");
    realrun::ClickTextInWindow(scenario, "Form", "Teletext");
    realrun::ClickTextInWindow(scenario, "CommonSettingView", "TransParent");
    scenario.Save(scenario.Shot(), "teletext-setting");
    // A click on the main menu's empty green closes the menus (the
    // settings cover the picture).
    const TopLevel menu = realrun::WaitForPlayerWindow(scenario, "MainMenu", "the main menu");
    scenario.Click(menu.rect.CentreX(), menu.rect.y + menu.rect.h * 2 / 5);
    scenario.WaitFor("the settings closed by a click on the main menu", 30, [&] {
        return !realrun::PlayerWindow(scenario, "CommonSettingView") &&
               !realrun::PlayerWindow(scenario, "MainMenu");
    });

    scenario.Step("clear teletext");
    const TopLevel panel = realrun::OpenMediaInfo(scenario, layout);
    ClickPanelButton(scenario, panel.rect, kTeletextButton);
    const TopLevel view =
        realrun::WaitForPlayerWindow(scenario, "KvTeletextView", "the teletext view");
    const Rect V = view.rect;
    const Rect rows = PageBand(V, 18, 35);
    const Rect empty = PageBand(V, 45, 85);
    ScreenImage first;
    scenario.WaitFor("the index rows' white letters in " + rows.Text() +
                         " and the moving picture in the empty rows " + empty.Text(),
                     60, [&] {
                         first = scenario.Shot();
                         scenario.Settle(1000);
                         const ScreenImage second = scenario.Shot();
                         return Pixels(first, rows, 0xffffff) > 500 && first.Colours(empty) > 16 &&
                                second.ChangedShare(first, empty) > 0.001;
                     });
    scenario.Save(first, "teletext-clear");
    ExitTeletext(scenario, layout);
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("teletext_subtitles_audio", argc, argv);
    const MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    ChooseAudio(scenario, layout);
    ShowSubtitles(scenario, layout);
    ShowTeletext(scenario, layout);
    ShowClearTeletext(scenario, layout);
    return scenario.Finish();
}
