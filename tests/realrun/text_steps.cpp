/*
 * Lets a scenario wait for text on the screen, click it and type, with ScreenText doing the
 * reading. The reads here all go through ReadText, which turns a failed read into a failure of the
 * scenario. Waits on a fixed rectangle keep their own deadline and save the shot that matched,
 * while waits on a window run inside Scenario::WaitFor and look the window up on each try. The
 * forms for one phrase pass a list of one to the forms for several, and the clicks use the box
 * these return.
 */
#include "text_steps.h"

#include "player_steps.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

namespace realrun {

ScreenText ReadText(Scenario &scenario, const ScreenImage &shot, const Rect &r,
                    const std::string &languages, std::optional<uint32_t> ink, Letters letters) {
    std::string error;
    const std::optional<ScreenText> text =
        ScreenText::Read(shot, r, languages, &error, ink, letters);
    // No value means that the reading itself failed, for the reason in error. The dereference
    // below relies on Fail not returning.
    if (!text) {
        scenario.Fail(error);
    }
    return *text;
}

ScreenText WaitForPhrases(Scenario &scenario, const Rect &r,
                          const std::vector<std::string> &phrases, const std::string &name,
                          int seconds, const std::string &languages) {
    // As Scenario::WaitFor, with the words last read in the failure's
    // message.
    std::string wanted;
    for (const std::string &phrase : phrases) {
        wanted += (wanted.empty() ? "\"" : ", \"") + phrase + "\"";
    }
    // The steady clock keeps the deadline right when the system time is changed.
    const auto start = std::chrono::steady_clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    for (;;) {
        const ScreenImage shot = scenario.Shot();
        const ScreenText text = ReadText(scenario, shot, r, languages);
        // All phrases must be in the same shot; one seen earlier and gone since does not count. An
        // empty list is met by the first read.
        if (std::all_of(phrases.begin(), phrases.end(),
                        [&](const std::string &phrase) { return text.Has(phrase); })) {
            std::printf(
                "  %s written in %s: after %.1f s\n", wanted.c_str(), r.Text().c_str(),
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
            // Saves the very shot that was read, not a new one, so the picture shows the phrases
            // that ended the wait.
            scenario.Save(shot, name);
            return text;
        }
        // Checked only after a read, so even 0 seconds gives one try, and a read that ends past
        // the deadline still counts if it has the phrases.
        if (std::chrono::steady_clock::now() >= end) {
            scenario.Fail(wanted + " written in " + r.Text() + ", within " +
                          std::to_string(seconds) + " s (it reads \"" + text.Text() + "\")");
        }
        // Without the pause, shots and OCR runs would follow each other back to back.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

Rect WaitForText(Scenario &scenario, const Rect &r, const std::string &phrase,
                 const std::string &name, int seconds, const std::string &languages) {
    // Find is dereferenced unchecked because the wait returns only a text for which Has(phrase)
    // held. The box is copied out before the temporary text is gone.
    return *WaitForPhrases(scenario, r, {phrase}, name, seconds, languages).Find(phrase);
}

Rect ClickText(Scenario &scenario, const Rect &r, const std::string &phrase,
               const std::string &name, int seconds) {
    const Rect box = WaitForText(scenario, r, phrase, name, seconds);
    scenario.Click(box.CentreX(), box.CentreY());
    return box;
}

std::vector<Rect> WaitForPhrasesInWindow(Scenario &scenario, const std::string &window,
                                         const std::vector<std::string> &phrases, int seconds,
                                         const Rect &part) {
    std::vector<Rect> found;
    // What each of the two ways of reading read last.
    std::string lastRead[2];
    // Flipped before each read, so the first one takes the letters as shown.
    bool white = true;
    std::string what;
    for (const std::string &phrase : phrases) {
        what += (what.empty() ? "\"" : " and \"") + phrase + "\"";
    }
    scenario.WaitFor(what + " read in the window \"" + window + "\"", seconds, [&] {
        const std::optional<TopLevel> shown = PlayerWindow(scenario, window);
        if (!shown) {
            return false;
        }
        const Rect &w = shown->rect;
        // part counts from the window's corner: with the window at 100,50, a part at 10,20 is read
        // at 110,70 on the screen. An empty part means the whole window.
        const Rect area = part.Empty() ? w : Rect{w.x + part.x, w.y + part.y, part.w, part.h};
        white = !white;
        const ScreenText text = ReadText(scenario, scenario.Shot(), area, "eng", std::nullopt,
                                         white ? Letters::White : Letters::AsShown);
        // One slot for each way of reading, so that a difference between the two is not taken for
        // a change on the screen.
        std::string &last = lastRead[white ? 1 : 0];
        if (text.Text() != last) {
            last = text.Text();
            std::printf("  read in \"%s\"%s: \"%s\"\n", window.c_str(),
                        white ? " (white letters)" : "", last.c_str());
        }
        // Removes the boxes of a try that found only some of the phrases, so the result holds one
        // box for each phrase, in order.
        found.clear();
        for (const std::string &phrase : phrases) {
            const std::optional<Rect> box = text.Find(phrase);
            if (!box) {
                return false;
            }
            found.push_back(*box);
        }
        return true;
    });
    return found;
}

Rect WaitForTextInWindow(Scenario &scenario, const std::string &window, const std::string &phrase,
                         int seconds, const Rect &part) {
    return WaitForPhrasesInWindow(scenario, window, {phrase}, seconds, part).front();
}

Rect ClickTextInWindow(Scenario &scenario, const std::string &window, const std::string &phrase,
                       int seconds, const Rect &part) {
    const Rect box = WaitForTextInWindow(scenario, window, phrase, seconds, part);
    scenario.Click(box.CentreX(), box.CentreY());
    return box;
}

void TypeText(Scenario &scenario, const std::string &text) {
    for (const char c : text) {
        // The ctype functions need a value in the range of unsigned char; a plain char may be
        // negative.
        const auto letter = static_cast<unsigned char>(c);
        if (c == ' ') {
            scenario.Key("space");
        } else if (c == '\'') {
            scenario.Key("apostrophe");
        } else if (std::isupper(letter)) {
            // The key is named by the small letter and Shift makes the capital: 'H' is sent as "h"
            // with Shift_L.
            scenario.Key(std::string(1, static_cast<char>(std::tolower(letter))), {"Shift_L"});
        } else if (std::isalnum(letter)) {
            // Small letters and digits are passed as their own key names, unlike the space and the
            // apostrophe above.
            scenario.Key(std::string(1, c));
        } else {
            // Reached only when the loop comes to the character, so the keys before it have
            // already been pressed.
            scenario.Fail(std::string("a key for \"") + c + "\" (a fault of the scenario)");
        }
    }
}

} // namespace realrun
