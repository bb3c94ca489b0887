/*
 * Reads the words in part of a screenshot by running the tesseract command on an enlarged picture
 * of it, then looks for phrases among those words. A wait repeats one round: it looks up the
 * window, takes a new shot, reads it in one of the two letter modes and searches for the phrases
 * asked. Boxes are turned back into screen coordinates as soon as they are read, so the search and
 * the click use them unchanged. The input picture has one fixed name in the folder given, so each
 * read replaces the picture of the one before.
 */
#include "text_reading.h"

#include "player_steps.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>

namespace realrun {

namespace {

// The OCR program reads small letters better drawn twice as large.
constexpr int kScale = 2;

// In White mode the smallest of the three channels is written to all three, which gives a grey:
// 0x20C040 becomes 0x202020, while 0xFFFFFF stays white.
uint32_t Shown(uint32_t pixel, Letters letters) {
    if (letters == Letters::AsShown) {
        return pixel;
    }
    const uint32_t weakest = std::min({(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff});
    return (weakest << 16) | (weakest << 8) | weakest;
}

// Dividing by kScale maps target columns 0 and 1 to source column 0, so each source pixel becomes
// a 2 by 2 block. The result starts at 0,0, which makes positions read from it relative to r and
// twice as large.
ScreenImage Enlarged(const ScreenImage &shot, const Rect &r, Letters letters) {
    std::vector<uint32_t> pixels(static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * kScale *
                                 kScale);
    for (int y = 0; y < r.h * kScale; ++y) {
        for (int x = 0; x < r.w * kScale; ++x) {
            pixels[static_cast<size_t>(y) * static_cast<size_t>(r.w * kScale) +
                   static_cast<size_t>(x)] =
                Shown(shot.At(r.x + x / kScale, r.y + y / kScale), letters);
        }
    }
    return ScreenImage({0, 0, r.w * kScale, r.h * kScale}, std::move(pixels));
}

// Lower case, without the punctuation at either end.
std::string Plain(const std::string &word) {
    std::string plain;
    for (char c : word) {
        plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The cast is needed because the ctype functions are undefined for negative char values.
    const auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    const auto first = std::find_if(plain.begin(), plain.end(), letter);
    // base() of the reverse search points one past the last letter or digit. Without any, first is
    // the end and last the beginning, so the result is empty. Marks inside stay: "(Don't)" becomes
    // "don't".
    const auto last = std::find_if(plain.rbegin(), plain.rend(), letter).base();
    return first < last ? std::string(first, last) : std::string();
}

std::vector<std::string> Split(const std::string &text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(Plain(word));
    }
    return words;
}

} // namespace

std::vector<Word> ReadWords(const ScreenImage &shot, const Rect &area, const std::string &folder,
                            Letters letters) {
    // The boxes below are offset from this clipped rectangle, not from area, which may start
    // outside the shot.
    const Rect r = area.Intersected(shot.Area());
    std::vector<Word> words;
    if (r.Empty()) {
        return words;
    }
    const std::string input = folder + "/ocr-input.png";
    // A picture that can't be saved gives the same empty list as a part without words, so a
    // waiting caller simply tries again.
    if (!Enlarged(shot, r, letters).SavePng(input)) {
        return words;
    }
    // Sparse text: menus and panels, not a page of prose. One thread: its
    // threads wait for each other for long on a busy machine.
    const std::string command =
        "OMP_THREAD_LIMIT=1 tesseract '" + input + "' stdout --psm 11 tsv 2>/dev/null";
    FILE *out = popen(command.c_str(), "r");
    if (out == nullptr) {
        return words;
    }
    std::string table;
    char buffer[4096];
    // The output is read to its end before pclose, which closes the pipe and waits for the
    // process.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;) {
        table.append(buffer, got);
    }
    pclose(out);
    // level page block paragraph line word left top width height
    // confidence text; level 5 rows are the words.
    std::istringstream lines(table);
    std::string line;
    // Drops the row of column names.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> columns;
        for (std::string column; std::getline(fields, column, '\t');) {
            columns.push_back(column);
        }
        // The size is checked first, so that the columns used below exist. A row that ends in a
        // tab yields no last empty column, so a word row without text has 11 and is skipped here.
        if (columns.size() < 12 || columns[0] != "5") {
            continue;
        }
        const std::string text = columns[11];
        // Marks without a letter or digit are dropped; FindPhrase could otherwise start a run at
        // one and stretch the box over it.
        if (Plain(text).empty()) {
            continue;
        }
        const int left = std::stoi(columns[6]) / kScale;
        const int top = std::stoi(columns[7]) / kScale;
        // Sizes round up, so a width of 1 in the enlarged picture stays 1 instead of becoming 0.
        const int width = (std::stoi(columns[8]) + kScale - 1) / kScale;
        const int height = (std::stoi(columns[9]) + kScale - 1) / kScale;
        words.push_back({text, {r.x + left, r.y + top, width, height}});
    }
    return words;
}

std::string TextOf(const std::vector<Word> &words) {
    std::string text;
    for (const Word &word : words) {
        text += (text.empty() ? "" : " ") + word.text;
    }
    return text;
}

std::optional<Rect> FindPhrase(const std::vector<Word> &words, const std::string &phrase) {
    // Compared without the gaps: the reader may take two words for one
    // ("CA Menu" on a small button) or split one.
    std::string wanted;
    for (const std::string &word : Split(phrase)) {
        wanted += word;
    }
    // An empty phrase would equal the still empty run at the first word and match there.
    if (wanted.empty()) {
        return std::nullopt;
    }
    for (size_t start = 0; start < words.size(); ++start) {
        std::string read;
        Rect box = words[start].box;
        // Whole words are added until the run is as long as the phrase. "CA Menu" is sought as
        // "camenu", which the single word "CAMenu" matches at once and "CA", "Me", "nu" after
        // three. "Menus" does not match "menu", as the run must be equal and not just contain it.
        for (size_t i = start; i < words.size() && read.size() < wanted.size(); ++i) {
            read += Plain(words[i].text);
            const Rect &b = words[i].box;
            // The right and bottom edges are taken before box.x and box.y move, since the old
            // width and height count from the old corner.
            const int right = std::max(box.x + box.w, b.x + b.w);
            const int bottom = std::max(box.y + box.h, b.y + b.h);
            box.x = std::min(box.x, b.x);
            box.y = std::min(box.y, b.y);
            box.w = right - box.x;
            box.h = bottom - box.y;
        }
        if (read == wanted) {
            return box;
        }
    }
    return std::nullopt;
}

std::vector<Rect> WaitForPhrases(Scenario &scenario, const std::string &window,
                                 const std::vector<std::string> &phrases, int seconds,
                                 const Rect &part) {
    std::vector<Rect> found;
    // What each way of showing the letters read last.
    std::string read[2];
    Letters letters = Letters::White;
    std::string what;
    for (const std::string &phrase : phrases) {
        what += (what.empty() ? "\"" : " and \"") + phrase + "\"";
    }
    scenario.WaitFor(what + " read in the window \"" + window + "\"", seconds, [&] {
        // Looked up anew on each try, so the area follows a window that moves or appears late.
        const std::optional<TopLevel> shown = PlayerWindow(scenario, window);
        if (!shown) {
            return false;
        }
        const Rect &w = shown->rect;
        const Rect area = part.Empty() ? w : Rect{w.x + part.x, w.y + part.y, part.w, part.h};
        // Switched before reading, so the first read is AsShown although the start value is White.
        // A try without the window returns earlier and uses up no turn.
        letters = letters == Letters::White ? Letters::AsShown : Letters::White;
        const std::vector<Word> words =
            ReadWords(scenario.Shot(), area, scenario.Folder(), letters);
        // What was read, each time it changes, for the failure's reader.
        std::string &last = read[letters == Letters::White ? 1 : 0];
        // Compared with the last read in the same mode; the two modes may read differently, and a
        // shared text would then be printed on every try.
        if (TextOf(words) != last) {
            last = TextOf(words);
            std::printf("  read in \"%s\"%s: \"%s\"\n", window.c_str(),
                        letters == Letters::White ? " (white letters)" : "", last.c_str());
        }
        // A try that missed a later phrase leaves the boxes of the earlier ones behind. Clearing
        // them keeps all boxes from one shot.
        found.clear();
        for (const std::string &phrase : phrases) {
            const std::optional<Rect> box = FindPhrase(words, phrase);
            if (!box) {
                return false;
            }
            found.push_back(*box);
        }
        return true;
    });
    return found;
}

Rect WaitForPhrase(Scenario &scenario, const std::string &window, const std::string &phrase,
                   int seconds, const Rect &part) {
    return WaitForPhrases(scenario, window, {phrase}, seconds, part).front();
}

void ClickPhrase(Scenario &scenario, const std::string &window, const std::string &phrase,
                 int seconds, const Rect &part) {
    // The click goes to where the phrase stood in the shot that was read, so the window should not
    // move in between.
    const Rect box = WaitForPhrase(scenario, window, phrase, seconds, part);
    scenario.Click(box.CentreX(), box.CentreY());
}

} // namespace realrun
