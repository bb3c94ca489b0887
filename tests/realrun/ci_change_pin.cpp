// The CI module's PIN change as a user makes it: the main menu's SETTINGS,
// "Tavello TV Service", its "CA Menu"; the module's menu ("Tavello CAM"
// with "Change PIN") above the panels it was opened from; "Change PIN"
// brings the module's blind enquiry above the menu, whose field shows each
// typed digit as a dot, never the digit, and takes no more than the four
// the module asks for; OK gives the answer to the module, which closes its
// dialogue: the enquiry and the menu go. The CA Menu then shows the
// module's menu again. On the desktop only, where the window manager
// stacks these windows.
#include "player_steps.h"
#include "real_run.h"
#include "text_steps.h"

#include <algorithm>
#include <string>
#include <vector>

using realrun::MainWindowLayout;
using realrun::Rect;
using realrun::Scenario;
using realrun::TopLevel;

namespace {

// The enquiry field's dots: white discs, drawn larger than any letter's
// filled part.
constexpr uint32_t kWhite = 0xffffff;
constexpr int kDotSize = 8;

// The window named upper is stacked above the one named lower.
void CheckAbove(Scenario &scenario, const std::string &upper, const std::string &lower) {
    const std::vector<TopLevel> windows = scenario.PlayerWindows();
    const auto at = [&](const std::string &name) {
        return std::find_if(windows.begin(), windows.end(),
                            [&](const TopLevel &w) { return w.name == name; }) -
               windows.begin();
    };
    const long count = static_cast<long>(windows.size());
    scenario.Check(at(upper) < count && at(lower) < count && at(upper) > at(lower),
                   "the window \"" + upper + "\" stacked above \"" + lower + "\"");
}

// The service page's CA Menu button: the module's menu comes up above the
// settings panels.
void OpenModuleMenu(Scenario &scenario, const std::string &shot) {
    scenario.Step("CA Menu");
    realrun::ClickTextInWindow(scenario, "TavelloTVServiceView", "CA Menu");
    realrun::WaitForPhrasesInWindow(scenario, "CiMenu", {"Tavello CAM", "Change PIN"}, 60);
    CheckAbove(scenario, "CiMenu", "Form");
    CheckAbove(scenario, "CiMenu", "TavelloTVServiceView");
    scenario.Save(scenario.Shot(), shot);
}

int Dots(Scenario &scenario, const Rect &box) {
    return static_cast<int>(scenario.Shot().ColourBoxes(box, kWhite, kDotSize, kDotSize).size());
}

} // namespace

int main(int argc, char **argv) {
    Scenario scenario("ci_change_pin", argc, argv);
    const MainWindowLayout layout = realrun::FirstStartToPicture(scenario);
    scenario.Step("main menu");
    realrun::RestOnPicture(scenario, layout);
    realrun::OpenMainMenu(scenario, layout);
    scenario.Step("SETTINGS");
    realrun::ClickTextInWindow(scenario, "MainMenu", "SETTINGS");
    scenario.Step("Tavello TV Service");
    realrun::ClickTextInWindow(scenario, "Form", "Tavello TV Service");
    OpenModuleMenu(scenario, "module-menu");

    scenario.Step("Change PIN");
    realrun::ClickTextInWindow(scenario, "CiMenu", "Change PIN");
    realrun::WaitForTextInWindow(scenario, "EnqInputMessageBox", "Please enter your PIN", 60);
    const TopLevel enquiry =
        realrun::WaitForPlayerWindow(scenario, "EnqInputMessageBox", "the PIN enquiry");
    CheckAbove(scenario, "EnqInputMessageBox", "CiMenu");
    const Rect box = enquiry.rect;
    const int before = Dots(scenario, box);

    scenario.Step("four digits");
    const char *const digits[] = {"1", "2", "3", "4"};
    for (int typed = 1; typed <= 4; ++typed) {
        scenario.Key(digits[typed - 1]);
        scenario.WaitFor(std::to_string(typed) + " dot(s) in the PIN field", 30,
                         [&] { return Dots(scenario, box) == before + typed; });
    }
    // A fifth digit is more than the module asks for: the key after it,
    // handled in turn, takes the fourth away, not the fifth.
    scenario.Key("5");
    scenario.Key("BackSpace");
    scenario.WaitFor("3 dots in the PIN field after a fifth digit and a back space", 30,
                     [&] { return Dots(scenario, box) == before + 3; });
    scenario.Key("4");
    scenario.WaitFor("4 dots in the PIN field again", 30,
                     [&] { return Dots(scenario, box) == before + 4; });
    scenario.Save(scenario.Shot(), "pin-typed");
    const std::string read = realrun::ReadText(scenario, scenario.Shot(), box, "eng", std::nullopt,
                                               realrun::Letters::AsShown)
                                 .Text();
    scenario.Check(read.find("123") == std::string::npos && read.find("234") == std::string::npos,
                   "no typed digit readable in the enquiry (it reads \"" + read + "\")");

    scenario.Step("OK");
    realrun::ClickTextInWindow(scenario, "EnqInputMessageBox", "OK");
    // The module's answer to the PIN: it closes its dialogue.
    scenario.WaitFor("the enquiry and the module's menu closed by the module", 60, [&] {
        return !realrun::PlayerWindow(scenario, "EnqInputMessageBox") &&
               !realrun::PlayerWindow(scenario, "CiMenu");
    });
    scenario.Save(scenario.Shot(), "answered");

    // The module talks on: its menu once more.
    OpenModuleMenu(scenario, "module-menu-again");
    return scenario.Finish();
}
