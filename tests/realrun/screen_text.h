// The words a part of a screenshot shows, read by OCR (Debian's tesseract,
// tools/packages.txt): what a user reads on a button, a heading or a strip,
// with each word's box in screen coordinates.
#ifndef TAVELLO_TESTS_REALRUN_SCREEN_TEXT_H
#define TAVELLO_TESTS_REALRUN_SCREEN_TEXT_H

#include "screen_image.h"

#include <optional>
#include <string>
#include <vector>

namespace realrun {

struct Word {
    std::string text;
    Rect box;
};

// How a part goes to the OCR program: its letters set black on white
// (what stands out from the part's commonest shade, or what has a given
// ink's colour), as shown, or each pixel as its weakest colour channel,
// which leaves white letters alone on any coloured ground (white on the
// player's green buttons).
enum class Letters { StandOut, AsShown, White };

class ScreenText {
public:
    // The words of r in the picture, in reading order; languages as the
    // OCR program names them ("eng", "deu", "eng+deu"). The letters are
    // what stands out from the commonest shade of r, or, with ink given,
    // what has the ink's colour (white letters over a picture), unless
    // letters asks for another showing. None when the program could not
    // be run (*error says why).
    static std::optional<ScreenText> Read(const ScreenImage &shot, const Rect &r,
                                          const std::string &languages, std::string *error,
                                          std::optional<uint32_t> ink = std::nullopt,
                                          Letters letters = Letters::StandOut);

    const std::vector<Word> &Words() const { return words_; }
    // The words joined by spaces, for a message.
    std::string Text() const;
    // The box around the first run of consecutive words that reads phrase
    // (compared by their letters and digits, without case, without the
    // gaps between words, which the OCR program may drop or add, and
    // without its usual confusions); none when no such run is there.
    std::optional<Rect> Find(const std::string &phrase) const;
    // The same among the words whose middle is inside within.
    std::optional<Rect> Find(const std::string &phrase, const Rect &within) const;
    bool Has(const std::string &phrase) const { return Find(phrase).has_value(); }
    // The box around the first run of words inside within that reads
    // phrase, compared as Find compares, with up to one letter in four
    // misread, added or left out (the OCR program reads "Unterwegs" as
    // "Untenvegs" in the guide's small type, and "to" as "ta" where thin
    // white letters cross a light stripe of the picture, the same way in
    // every shot); none when no run comes that near.
    std::optional<Rect> FindNear(const std::string &phrase, const Rect &within) const;
    std::optional<Rect> FindNear(const std::string &phrase) const;

private:
    std::vector<Word> words_;
};

} // namespace realrun

#endif
