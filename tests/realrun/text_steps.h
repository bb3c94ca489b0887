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
                    std::optional<uint32_t> ink = std::nullopt);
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
// Types text (letters, digits, spaces, apostrophes) as key presses, with
// Shift for capitals, into the window that has the keyboard focus.
void TypeText(Scenario &scenario, const std::string &text);

} // namespace realrun

#endif
