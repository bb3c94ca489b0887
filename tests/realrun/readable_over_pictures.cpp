// The texts over the picture read over any picture: the programme strip's
// channel name, title and times over the brightest picture each of the
// demo band's TV services shows behind it, and the see-through last
// welcome page ("Welcome to Tavello TV", "Full HD", "Require assistance?"
// and the help row it opens) over the picture playing behind it. Every
// word the screen shows there stands out from its ground by a contrast of
// at least 4.5 : 1. On the bare server (no compositing manager) the strip
// is cut to its plates, bar and button: the picture shows beside them.
#include "player_steps.h"
#include "real_run.h"
#include "text_steps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::ScreenImage;
using realrun::TopLevel;

namespace {

constexpr double kReadable = 4.5;
constexpr int kServices = 5;

// The mean relative brightness (0 to 255, the channels' mean) of r.
double Brightness(const ScreenImage &shot, const Rect &r) {
    const Rect clipped = r.Intersected(shot.Area());
    double sum = 0.0;
    for (int y = clipped.y; y <= clipped.Bottom(); ++y) {
        for (int x = clipped.x; x <= clipped.Right(); ++x) {
            const uint32_t p = shot.At(x, y);
            sum += ((p >> 16 & 0xff) + (p >> 8 & 0xff) + (p & 0xff)) / 3.0;
        }
    }
    return clipped.Empty() ? 0.0 : sum / (double(clipped.w) * clipped.h);
}

// A word's box as the OCR program gives it, tight around the letters,
// with 3 pixels of ground around it: a short bold word fills its own box
// with letters about half.
Rect WithGround(const Rect &word) {
    return word.Inset(-3, -3);
}

// The strip's own words among those read in its upper part: the channel's
// name (in the logo's place, 176 pixels wide), the title (the row right of
// it) and the times (the end time beside the bar reads poorly); none of
// what the picture beside them may hold.
struct StripWords {
    std::vector<realrun::Word> name;
    std::vector<realrun::Word> title;
    std::vector<realrun::Word> times;
    bool Complete() const { return !name.empty() && !title.empty() && !times.empty(); }
    std::string Text() const {
        std::string text;
        for (const auto *part : {&name, &title, &times}) {
            for (const realrun::Word &word : *part) {
                text += (text.empty() ? "" : " ") + word.text;
            }
        }
        return text;
    }
};

// A word of at least two letters or digits (not a mark the picture gave).
bool IsWord(const std::string &word) {
    return std::count_if(word.begin(), word.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0;
           }) >= 2;
}

bool IsTime(const std::string &word) {
    return word.size() == 5 && std::isdigit(static_cast<unsigned char>(word[0])) &&
           std::isdigit(static_cast<unsigned char>(word[1])) && word[2] == ':' &&
           std::isdigit(static_cast<unsigned char>(word[3])) &&
           std::isdigit(static_cast<unsigned char>(word[4]));
}

StripWords SortStripWords(const realrun::ScreenText &text, const Rect &S) {
    const Rect logo{S.x, S.y, 176, 62};
    const Rect titleRow{S.x + 176, S.y, S.w - 176, 38};
    StripWords words;
    for (const realrun::Word &word : text.Words()) {
        const int x = word.box.CentreX();
        const int y = word.box.CentreY();
        if (IsTime(word.text)) {
            words.times.push_back(word);
        } else if (IsWord(word.text) && logo.Contains(x, y)) {
            words.name.push_back(word);
        } else if (IsWord(word.text) && titleRow.Contains(x, y)) {
            words.title.push_back(word);
        }
    }
    return words;
}

// The strip's white letters read as what stands out from the plates and,
// where that misses a part, as white ink. Each showing alone loses the
// small times over some pictures: the test card's white right beside the
// start time's plate made "10:40" read as "4" and "0:40" (and "12:30" as
// "1250"), which white ink reads; the moving gradient under the bar made
// the white-ink showing run the times into the bar, which the other reads.
StripWords ReadStrip(Scenario &scenario, const ScreenImage &shot, const Rect &S) {
    const Rect upper{S.x, S.y, S.w, S.h - 64};
    StripWords words = SortStripWords(realrun::ReadText(scenario, shot, upper, "eng+deu"), S);
    if (words.Complete()) {
        return words;
    }
    const StripWords white = SortStripWords(
        realrun::ReadText(scenario, shot, upper, "eng+deu", std::nullopt, realrun::Letters::White),
        S);
    for (auto [part, other] :
         {std::pair{&words.name, &white.name}, std::pair{&words.title, &white.title},
          std::pair{&words.times, &white.times}}) {
        if (part->empty()) {
            *part = *other;
        }
    }
    return words;
}

// Each of the words stands out from its ground.
void CheckWordsReadable(Scenario &scenario, const ScreenImage &shot,
                        const std::vector<realrun::Word> &words, const std::string &what,
                        const std::string &path) {
    for (const realrun::Word &word : words) {
        const double contrast = shot.TextContrast(WithGround(word.box));
        std::printf("  %s: \"%s\" at %s, contrast %.1f : 1\n", what.c_str(), word.text.c_str(),
                    word.box.Text().c_str(), contrast);
        scenario.Check(contrast >= kReadable, what + ": \"" + word.text + "\" at " +
                                                  word.box.Text() + " stands out from its ground " +
                                                  "by " + std::to_string(contrast) + " : 1 (" +
                                                  path + ")");
    }
}

// The phrases among the words read in the screenshot (saved at path), each
// word of them with the readable contrast.
void CheckPhrasesReadable(Scenario &scenario, const ScreenImage &shot,
                          const realrun::ScreenText &text, const std::vector<std::string> &phrases,
                          const std::string &what, const std::string &path) {
    for (const std::string &phrase : phrases) {
        const std::optional<Rect> box = text.Find(phrase);
        scenario.Check(box.has_value(), what + ": \"" + phrase + "\" read (read: \"" + text.Text() +
                                            "\", " + path + ")");
        for (const realrun::Word &word : text.Words()) {
            if (!box->Contains(word.box.CentreX(), word.box.CentreY())) {
                continue;
            }
            const double contrast = shot.TextContrast(WithGround(word.box));
            std::printf("  %s: \"%s\" at %s, contrast %.1f : 1\n", what.c_str(), word.text.c_str(),
                        word.box.Text().c_str(), contrast);
            scenario.Check(contrast >= kReadable, what + ": \"" + word.text + "\" of \"" + phrase +
                                                      "\" at " + word.box.Text() +
                                                      " stands out by " + std::to_string(contrast) +
                                                      " : 1 (" + path + ")");
        }
    }
}

// The strip over the picture of the service playing: of a few shots, the
// one with the brightest picture right above the strip.
void CheckStrip(Scenario &scenario, const MainWindowLayout &layout, int service) {
    const std::string name = "service-" + std::to_string(service + 1);
    scenario.Step(name + ": the programme strip over its brightest picture");
    realrun::RestOnPicture(scenario, layout);
    const Rect W = layout.Window();
    scenario.MoveMouse(W.x + 260, W.Bottom() - 60);
    const TopLevel strip =
        realrun::WaitForPlayerWindow(scenario, "ProgressView", "the programme strip");
    const Rect S = strip.rect;
    // The title and the times come with the guide's data.
    std::string read;
    scenario.WaitFor(name + ": the strip's name, title and a time read", 90, [&] {
        const StripWords words = ReadStrip(scenario, scenario.Shot(), S);
        read = words.Text();
        return words.Complete();
    });
    std::printf("  %s: the strip reads \"%s\"\n", name.c_str(), read.c_str());
    const Rect above{S.x, S.y - 24, S.w, 20};
    ScreenImage brightest;
    double best = -1.0;
    for (int i = 0; i < 8; ++i) {
        const ScreenImage shot = scenario.Shot();
        const double brightness = Brightness(shot, above);
        if (brightness > best) {
            best = brightness;
            brightest = shot;
        }
        scenario.Settle(400);
    }
    std::printf("  %s: the picture above the strip at brightness %.0f\n", name.c_str(), best);
    const std::string path = scenario.Save(brightest, name + "-strip");
    const StripWords words = ReadStrip(scenario, brightest, S);
    scenario.Check(!words.name.empty() && !words.title.empty(),
                   name + ": the strip's name and title read (read: \"" + words.Text() + "\", " +
                       path + ")");
    for (const auto *part : {&words.name, &words.title, &words.times}) {
        CheckWordsReadable(scenario, brightest, *part, name + "-strip", path);
    }
    if (!scenario.Desktop()) {
        // Cut to its content: the picture shows in the strip's corners
        // beside the button, where the window would otherwise be black
        // (looked at where the picture beside the strip is not black).
        const Rect corner{S.x + 4, S.Bottom() - 40, 120, 36};
        const Rect beside{S.x - 40, S.Bottom() - 40, 36, 36};
        scenario.Check(brightest.ColourShare(beside, 0x000000, 8) > 0.5 ||
                           brightest.ColourShare(corner, 0x000000, 8) < 0.5,
                       name + ": the picture, not black, in the strip's corner " + corner.Text());
    }
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("readable_over_pictures", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    for (int service = 0; service < kServices; ++service) {
        if (service > 0) {
            scenario.Step("the next service by the Right key");
            realrun::RestOnPicture(scenario, layout);
            scenario.Key("Right");
            realrun::WaitForMovingPicture(scenario, layout,
                                          "service-" + std::to_string(service + 1), 120);
        }
        CheckStrip(scenario, layout, service);
    }
    realrun::CloseByButton(scenario, layout, 60);

    scenario.Step("start again: the see-through welcome page");
    scenario.StartPlayer();
    layout = realrun::WaitForLayout(scenario, 120);
    const Rect started = realrun::WaitForStartButton(scenario, layout, "\"Get started\"", 180);
    // The page leaves by itself after half a minute: the help text is found
    // in a small part and clicked first, the rest is read from the
    // screenshots afterwards. The OCR program reads the small help text
    // only in a part of its own, away from the page's large type.
    const ScreenImage welcome = scenario.Shot();
    const std::string welcomePath = scenario.Save(welcome, "welcome-page");
    const Rect page = layout.FullArea();
    const Rect footer{page.x, page.Bottom() - 80, page.w / 2, 80};
    const realrun::ScreenText footerText = realrun::ReadText(scenario, welcome, footer, "eng");
    const std::optional<Rect> help = footerText.Find("Require assistance?");
    scenario.Check(help.has_value(), "\"Require assistance?\" read in " + footer.Text() +
                                         " (read: \"" + footerText.Text() + "\")");

    scenario.Step("the help row by \"Require assistance?\"");
    scenario.Click(help->CentreX(), help->CentreY());
    // The row comes on the help text's line, white letters and links on
    // plates: read as white letters, the picture's coloured bars between
    // the plates drop out.
    const Rect row{page.x, help->y - 12, page.w, help->h + 24};
    ScreenImage withRow;
    realrun::ScreenText rowText;
    scenario.WaitFor("the help row read beside \"Require assistance?\" in " + row.Text(), 20, [&] {
        withRow = scenario.Shot();
        rowText =
            realrun::ReadText(scenario, withRow, row, "eng", std::nullopt, realrun::Letters::White);
        return rowText.Has("additional information");
    });
    const Rect aboveFooter{page.x, page.y, page.w, page.h - footer.h};
    CheckPhrasesReadable(scenario, welcome,
                         realrun::ReadText(scenario, welcome, aboveFooter, "eng"),
                         {"Welcome to Tavello TV", "Full HD"}, "welcome-page", welcomePath);
    CheckPhrasesReadable(scenario, welcome, footerText, {"Require assistance?"}, "welcome-page",
                         welcomePath);
    CheckPhrasesReadable(scenario, withRow, rowText, {"additional information"}, "help-row",
                         scenario.Save(withRow, "help-row"));

    scenario.Step("Get started");
    realrun::LeavePage(scenario, started, "the start screen to give way to the picture");
    realrun::WaitForMovingPicture(scenario, layout, "playing-again", 180);
    return scenario.Finish();
}
