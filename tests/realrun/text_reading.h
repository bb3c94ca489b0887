// The words a user reads on the screen, found by the OCR program
// tesseract (Debian's tesseract-ocr) in a part of a screenshot: each word
// with its box in screen coordinates, and where a phrase of them lies, so
// that a scenario clicks a menu entry by its text as a user does.
#ifndef TAVELLO_TESTS_REALRUN_TEXT_READING_H
#define TAVELLO_TESTS_REALRUN_TEXT_READING_H

#include "real_run.h"
#include "screen_image.h"

#include <optional>
#include <string>
#include <vector>

namespace realrun {

struct Word {
    std::string text;
    Rect box;
};

// How the part is shown to the OCR program: as it is, or each pixel as
// its weakest colour channel, which leaves white letters alone on any
// coloured ground (white on the player's green buttons).
enum class Letters { AsShown, White };

// The words in r of the shot, in reading order. folder takes the OCR
// program's input picture.
std::vector<Word> ReadWords(const ScreenImage &shot, const Rect &r, const std::string &folder,
                            Letters letters = Letters::AsShown);
// All the words as one line of text, apart by single spaces.
std::string TextOf(const std::vector<Word> &words);
// The box around the first run of words that reads phrase (its words in a
// row, compared without case and without the punctuation around them).
std::optional<Rect> FindPhrase(const std::vector<Word> &words, const std::string &phrase);
// The phrases read together in the player's mapped window of that name
// (in part of it when part, in the window's coordinates, is not empty:
// small text among large is read better alone), within seconds: their
// boxes on the screen, in the order asked. The reads take turns at the two
// ways of showing the letters. What was read is printed each time it
// changes.
std::vector<Rect> WaitForPhrases(Scenario &scenario, const std::string &window,
                                 const std::vector<std::string> &phrases, int seconds,
                                 const Rect &part = {});
Rect WaitForPhrase(Scenario &scenario, const std::string &window, const std::string &phrase,
                   int seconds, const Rect &part = {});
// Clicks the middle of the phrase once it is read in the window.
void ClickPhrase(Scenario &scenario, const std::string &window, const std::string &phrase,
                 int seconds = 30, const Rect &part = {});

} // namespace realrun

#endif
