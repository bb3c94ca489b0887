// The display language: Settings → "OSD Language" → "Deutsch" turns the
// main menu German at once, and the next start's welcome page reads German;
// "Menüsprache" → "English" turns them back. The texts are read from the
// screen (screen_text.h), each in the language it must be in.
#include "player_steps.h"
#include "real_run.h"
#include "text_steps.h"

#include <optional>
#include <string>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::ScreenText;
using realrun::TopLevel;

namespace {

struct Language {
    std::string name;
    // The OCR program's language.
    std::string ocr;
    // The main menu's first two entries and its third, which is shown
    // selected (dark on green) while the settings are open.
    std::vector<std::string> mainMenu;
    std::string settings;
    // The settings menu's first entries and its display language entry.
    std::vector<std::string> settingsMenu;
    std::string osdLanguage;
    std::vector<std::string> welcomePage;
    // A text of the main menu in the other language, which must be gone.
    std::string notThere;
};

const Language kEnglish{"English",
                        "eng",
                        {"SEARCH", "TV GUIDE"},
                        "SETTINGS",
                        {"Channel search", "Channel List"},
                        "OSD Language",
                        {"Welcome to Tavello TV", "Get started"},
                        "SUCHE"};
const Language kGerman{"German",
                       "deu",
                       {"SUCHE", "TV-PROGRAMM"},
                       "EINSTELLUNGEN",
                       {"Sendersuche", "Senderliste"},
                       "Menüsprache",
                       {"Willkommen bei Tavello TV", "Jetzt starten"},
                       "SEARCH"};

// The main menu (opened unless it is open) reading the language's texts;
// its window. With the settings open, the settings menu reads them too.
TopLevel CheckMainMenu(Scenario &scenario, const MainWindowLayout &layout,
                       const Language &language) {
    scenario.Step("the main menu in " + language.name);
    const std::optional<TopLevel> open = realrun::PlayerWindow(scenario, "MainMenu");
    const TopLevel menu = open ? *open : realrun::OpenMainMenu(scenario, layout);
    std::vector<std::string> phrases = language.mainMenu;
    if (!open) {
        phrases.push_back(language.settings);
    }
    const ScreenText text = realrun::WaitForPhrases(scenario, menu.rect, phrases,
                                                    "main-menu-" + language.ocr, 30, language.ocr);
    scenario.Check(!text.Has(language.notThere), "no \"" + language.notThere +
                                                     "\" in the main menu (it reads \"" +
                                                     text.Text() + "\")");
    if (open) {
        const Rect W = layout.Window();
        realrun::WaitForPhrases(
            scenario,
            {menu.rect.Right(), menu.rect.y, W.Right() - menu.rect.Right(), menu.rect.h / 2},
            language.settingsMenu, "settings-menu-" + language.ocr, 30, language.ocr);
    }
    return menu;
}

// From the open main menu: settings, the display language's page, the
// language's button.
void ChooseLanguage(Scenario &scenario, const TopLevel &menu, const Language &current,
                    const std::string &button) {
    scenario.Step("settings: " + current.osdLanguage + " → " + button);
    realrun::ClickText(scenario, menu.rect, current.settings, "settings-" + current.ocr);
    // The settings menu opens right of the main menu, over its shadow.
    const int left = menu.rect.Right() + 1 - 38;
    std::optional<TopLevel> settings;
    scenario.WaitFor("the settings menu at the main menu's right (x " + std::to_string(left) + ")",
                     30, [&] {
                         settings.reset();
                         for (const TopLevel &window : scenario.PlayerWindows()) {
                             if (window.rect.x == left && window.rect.y == menu.rect.y) {
                                 settings = window;
                             }
                         }
                         return settings.has_value();
                     });
    realrun::ClickText(scenario, settings->rect, current.osdLanguage,
                       "osd-language-" + current.ocr);
    const TopLevel page =
        realrun::WaitForPlayerWindow(scenario, "CommonSettingView", "the display language's page");
    realrun::ClickText(scenario, page.rect, button, "language-" + current.ocr);
}

// The welcome page of a start, read from its screenshot.
void CheckWelcomePage(Scenario &scenario, const realrun::ResultPage &page,
                      const MainWindowLayout &layout, const Language &language) {
    // The page's white letters stand over the moving picture's colours:
    // read as white letters on coloured ground, and what that misses as
    // the letters of the ink white (thin letters over a light colour fray
    // in one reading or the other).
    const ScreenText white = realrun::ReadText(scenario, page.shot, layout.FullArea(), language.ocr,
                                               std::nullopt, realrun::Letters::White);
    std::optional<ScreenText> ink;
    const std::string path = scenario.Save(page.shot, "welcome-page-" + language.ocr);
    for (const std::string &phrase : language.welcomePage) {
        if (!white.FindNear(phrase) && !ink) {
            ink = realrun::ReadText(scenario, page.shot, layout.FullArea(), language.ocr, 0xffffff);
        }
        scenario.Check(white.FindNear(phrase) || ink->FindNear(phrase),
                       "\"" + phrase + "\" on the welcome page (it reads \"" + white.Text() +
                           "\", as the ink white \"" + (ink ? ink->Text() : "") + "\": " + path +
                           ")");
    }
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("display_language", argc, argv);
    MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    TopLevel menu = CheckMainMenu(scenario, layout, kEnglish);
    ChooseLanguage(scenario, menu, kEnglish, "Deutsch");
    CheckMainMenu(scenario, layout, kGerman);

    realrun::CloseByButton(scenario, layout, 30);
    realrun::ResultPage welcome;
    layout = realrun::StartAgainToPicture(scenario, &welcome);
    CheckWelcomePage(scenario, welcome, layout, kGerman);

    menu = CheckMainMenu(scenario, layout, kGerman);
    ChooseLanguage(scenario, menu, kGerman, "English");
    CheckMainMenu(scenario, layout, kEnglish);

    realrun::CloseByButton(scenario, layout, 30);
    scenario.Step("start again in English");
    scenario.StartPlayer();
    layout = realrun::WaitForLayout(scenario, 120);
    welcome.getStarted = realrun::WaitForStartButton(scenario, layout, "\"Get started\"", 180);
    welcome.shot = scenario.Shot();
    CheckWelcomePage(scenario, welcome, layout, kEnglish);
    return scenario.Finish();
}
