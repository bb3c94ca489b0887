// The steps that read the screen's text (screen_text.h): a phrase waited
// for in a part of the screen, and clicked where it is written.
#ifndef TAVELLO_TESTS_REALRUN_TEXT_STEPS_H
#define TAVELLO_TESTS_REALRUN_TEXT_STEPS_H

#include "real_run.h"
#include "screen_text.h"

#include <optional>
#include <string>
#include <vector>

namespace realrun {

// The words of r in the screenshot (ScreenText::Read); the scenario fails
// when the OCR program cannot be run.
ScreenText ReadText(Scenario &scenario, const ScreenImage &shot, const Rect &r,
                    const std::string &languages = "eng",
                    std::optional<uint32_t> ink = std::nullopt,
                    Letters letters = Letters::StandOut);
// The words of r once they read every one of phrases, within seconds (the
// screenshot they were read from is saved under name).
ScreenText WaitForPhrases(Scenario &scenario, const Rect &r,
                          const std::vector<std::string> &phrases, const std::string &name,
                          int seconds = 30, const std::string &languages = "eng");
// The box of phrase once r reads it.
Rect WaitForText(Scenario &scenario, const Rect &r, const std::string &phrase,
                 const std::string &name, int seconds = 30, const std::string &languages = "eng");
// Waits for phrase in r and clicks its middle.
Rect ClickText(Scenario &scenario, const Rect &r, const std::string &phrase,
               const std::string &name, int seconds = 30);
// The phrases read together in the player's mapped window of that name
// (PlayerWindow; in part of it when part, in the window's coordinates, is
// not empty: small text among large is read better alone), within
// seconds: their boxes on the screen, in the order asked. The reads take
// turns at the letters as shown and as white letters (Letters). What each
// of the two read is printed each time it changes.
std::vector<Rect> WaitForPhrasesInWindow(Scenario &scenario, const std::string &window,
                                         const std::vector<std::string> &phrases, int seconds = 30,
                                         const Rect &part = {});
Rect WaitForTextInWindow(Scenario &scenario, const std::string &window, const std::string &phrase,
                         int seconds = 30, const Rect &part = {});
// Clicks the middle of the phrase once it is read in the window.
Rect ClickTextInWindow(Scenario &scenario, const std::string &window, const std::string &phrase,
                       int seconds = 30, const Rect &part = {});
// Types text (letters, digits, spaces, apostrophes) as key presses, with
// Shift for capitals, into the window that has the keyboard focus.
void TypeText(Scenario &scenario, const std::string &text);

} // namespace realrun

#endif
