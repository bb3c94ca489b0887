#include "screen_text.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

extern char **environ;

namespace realrun {
namespace {

// The OCR program reads letters set black on white best at about three
// times a screen's size, letters as they are shown at twice.
int ScaleOf(Letters letters) {
    return letters == Letters::StandOut ? 3 : 2;
}
// A brightness up to kPaperContrast from the background is paper (the
// panels and bars of other shades behind the letters), from kInkContrast
// on full ink, with shades of grey between.
constexpr int kPaperContrast = 30;
constexpr int kInkContrast = 90;

int Luminance(uint32_t pixel) {
    const int r = static_cast<int>((pixel >> 16) & 0xff);
    const int g = static_cast<int>((pixel >> 8) & 0xff);
    const int b = static_cast<int>(pixel & 0xff);
    return (r * 299 + g * 587 + b * 114) / 1000;
}

// How far a pixel is from paper: by brightness from the background, or by
// colour from the ink when the ink is given.
int Distance(uint32_t pixel, int background, const std::optional<uint32_t> &ink) {
    if (!ink) {
        return std::abs(Luminance(pixel) - background);
    }
    int largest = 0;
    for (int shift : {0, 8, 16}) {
        largest = std::max(largest, std::abs(static_cast<int>((pixel >> shift) & 0xff) -
                                             static_cast<int>((*ink >> shift) & 0xff)));
    }
    // Near the ink is far from paper.
    return kPaperContrast + kInkContrast - largest;
}

// A pixel as its weakest colour channel, in grey.
// White letters as black ink on white paper: a pixel's weakest colour
// channel from kWhiteInk on is ink, up to kWhitePaper paper (the picture's
// colours and the dark plates behind the letters alike), the letters'
// smoothed edges shades between. Left to the OCR program's own threshold,
// a dark plate over a bright picture split the part into plate and the
// rest, and the letters went with the picture.
constexpr int kWhitePaper = 90;
constexpr int kWhiteInk = 165;

uint32_t WhiteLettersAsInk(uint32_t pixel) {
    const int weakest =
        static_cast<int>(std::min({(pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff}));
    const auto level = static_cast<uint32_t>(
        255 - std::clamp((weakest - kWhitePaper) * 255 / (kWhiteInk - kWhitePaper), 0, 255));
    return level << 16 | level << 8 | level;
}

// The part as black letters on white: a pixel is black when its
// brightness is far from the part's commonest brightness (the background
// of its letters, whether they are light on dark or dark on light), or
// when it has the ink's colour.
std::vector<uint32_t> BlackOnWhite(const ScreenImage &shot, const Rect &part,
                                   const std::optional<uint32_t> &ink) {
    std::array<long, 256> counts{};
    for (int y = 0; y < part.h; ++y) {
        for (int x = 0; x < part.w; ++x) {
            ++counts[static_cast<size_t>(Luminance(shot.At(part.x + x, part.y + y)))];
        }
    }
    const int background =
        static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
    std::vector<uint32_t> pixels(static_cast<size_t>(part.w) * part.h);
    for (int y = 0; y < part.h; ++y) {
        for (int x = 0; x < part.w; ++x) {
            const int distance = Distance(shot.At(part.x + x, part.y + y), background, ink);
            const auto level =
                static_cast<uint32_t>(255 - std::clamp((distance - kPaperContrast) * 255 /
                                                           (kInkContrast - kPaperContrast),
                                                       0, 255));
            pixels[static_cast<size_t>(y) * part.w + x] = level << 16 | level << 8 | level;
        }
    }
    return pixels;
}

// The part shown as letters asks, enlarged for the OCR program.
ScreenImage Prepared(const ScreenImage &shot, const Rect &part, Letters letters,
                     const std::optional<uint32_t> &ink) {
    std::vector<uint32_t> shown;
    if (letters == Letters::StandOut) {
        shown = BlackOnWhite(shot, part, ink);
    } else {
        for (int y = 0; y < part.h; ++y) {
            for (int x = 0; x < part.w; ++x) {
                const uint32_t pixel = shot.At(part.x + x, part.y + y);
                shown.push_back(letters == Letters::White ? WhiteLettersAsInk(pixel) : pixel);
            }
        }
    }
    const int scale = ScaleOf(letters);
    const Rect area{0, 0, part.w * scale, part.h * scale};
    std::vector<uint32_t> pixels(static_cast<size_t>(area.w) * area.h);
    for (int y = 0; y < area.h; ++y) {
        for (int x = 0; x < area.w; ++x) {
            pixels[static_cast<size_t>(y) * area.w + x] =
                shown[static_cast<size_t>(y / scale) * part.w + x / scale];
        }
    }
    return ScreenImage(area, std::move(pixels));
}

// Runs the OCR program on the picture file; its words as tab-separated
// rows in <base>.tsv.
bool RunOcr(const std::string &picture, const std::string &base, const std::string &languages,
            std::string *error) {
    const std::vector<std::string> words = {"tesseract", picture, base, "-l",
                                            languages,   "--psm", "11", "tsv"};
    std::vector<char *> arguments;
    for (const std::string &word : words) {
        arguments.push_back(const_cast<char *>(word.c_str()));
    }
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = base + ".log";
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // On one thread it takes a second; its threads spin on a busy machine
    // for ten times as long.
    std::vector<char *> environment;
    std::string oneThread = "OMP_THREAD_LIMIT=1";
    for (char **variable = environ; *variable != nullptr; ++variable) {
        environment.push_back(*variable);
    }
    environment.push_back(oneThread.data());
    environment.push_back(nullptr);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, "tesseract", &actions, nullptr, arguments.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        *error = "the OCR program tesseract cannot be started (tools/packages.txt names it)";
        return false;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        *error = "the OCR program tesseract failed on " + picture + " (see " + log + ")";
        return false;
    }
    return true;
}

std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

// Lower case, letters and digits only, German letters without their marks
// and the digits that the OCR program reads for look-alike letters as
// those letters: it reads an apostrophe as a typographic one now and then,
// "Menüsprache" as "Menusprache" and "Zwei" as "7wei" ("Rock'n'Roll" and
// "Rock\u2019n\u2019Roll" both read "rocknroll", "Zwei" and "7wei" "zwei").
std::string Comparable(const std::string &word) {
    static const std::map<std::string, std::string> kFolded = {
        {"\u00e4", "a"}, {"\u00c4", "a"},  {"\u00f6", "o"}, {"\u00d6", "o"}, {"\u00fc", "u"},
        {"\u00dc", "u"}, {"\u00df", "ss"}, {"\u2018", ""},  {"\u2019", ""},  {"7", "z"},
        {"0", "o"},      {"1", "l"},       {"5", "s"}};
    std::string out;
    for (size_t i = 0; i < word.size();) {
        const auto folded = std::find_if(kFolded.begin(), kFolded.end(), [&](const auto &entry) {
            return word.compare(i, entry.first.size(), entry.first) == 0;
        });
        if (folded != kFolded.end()) {
            out += folded->second;
            i += folded->first.size();
            continue;
        }
        const auto c = static_cast<unsigned char>(word[i++]);
        if (c >= 0x80 || std::isalnum(c)) {
            out += static_cast<char>(std::tolower(c));
        }
    }
    return out;
}

// The box around both.
Rect Around(const Rect &a, const Rect &b) {
    const int left = std::min(a.x, b.x);
    const int top = std::min(a.y, b.y);
    const int right = std::max(a.x + a.w, b.x + b.w);
    const int bottom = std::max(a.y + a.h, b.y + b.h);
    return {left, top, right - left, bottom - top};
}

// The letters to change, add or leave out to make a read b.
size_t EditsBetween(const std::string &a, const std::string &b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The box around the first run of words that reads phrase, compared
// without the gaps between words: the OCR program may take two words for
// one ("CA Menu" on a small button) or split one. When near, up to one
// letter in four may be misread, added or left out.
std::optional<Rect> FindAmong(const std::vector<Word> &words, const std::string &phrase,
                              bool near = false) {
    const std::string wanted = Comparable(phrase);
    const size_t allowed = near ? wanted.size() / 4 : 0;
    for (size_t first = 0; first < words.size() && !wanted.empty(); ++first) {
        std::string read;
        Rect box = words[first].box;
        for (size_t i = first; i < words.size() && read.size() <= wanted.size() + allowed; ++i) {
            read += Comparable(words[i].text);
            box = Around(box, words[i].box);
            if (read == wanted || (allowed > 0 && EditsBetween(read, wanted) <= allowed)) {
                return box;
            }
        }
    }
    return std::nullopt;
}

// The words whose middle is inside within.
std::vector<Word> Inside(const std::vector<Word> &words, const Rect &within) {
    std::vector<Word> inside;
    for (const Word &word : words) {
        if (within.Contains(word.box.CentreX(), word.box.CentreY())) {
            inside.push_back(word);
        }
    }
    return inside;
}

} // namespace

std::optional<ScreenText> ScreenText::Read(const ScreenImage &shot, const Rect &r,
                                           const std::string &languages, std::string *error,
                                           std::optional<uint32_t> ink, Letters letters) {
    const Rect part = r.Intersected(shot.Area());
    ScreenText text;
    if (part.Empty()) {
        return text;
    }
    const char *tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp != nullptr ? tmp : "/tmp") + "/realrun-ocr.XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) {
        *error = "a folder for the OCR program's files";
        return std::nullopt;
    }
    const std::string picture = folder + "/part.png";
    const std::string base = folder + "/words";
    const bool ran = Prepared(shot, part, letters, ink).SavePng(picture) &&
                     RunOcr(picture, base, languages, error);
    std::ifstream rows(base + ".tsv");
    std::string line;
    const int scale = ScaleOf(letters);
    // level page block paragraph line word left top width height confidence text
    while (ran && std::getline(rows, line)) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 12 || f[0] != "5" || Comparable(f[11]).empty()) {
            continue;
        }
        const int left = std::atoi(f[6].c_str());
        const int top = std::atoi(f[7].c_str());
        const int right = left + std::atoi(f[8].c_str());
        const int bottom = top + std::atoi(f[9].c_str());
        text.words_.push_back(
            {f[11],
             {part.x + left / scale, part.y + top / scale, (right - left + scale - 1) / scale,
              (bottom - top + scale - 1) / scale}});
    }
    for (const char *file : {"/part.png", "/words.tsv", "/words.log"}) {
        unlink((folder + file).c_str());
    }
    rmdir(folder.c_str());
    if (!ran) {
        return std::nullopt;
    }
    return text;
}

std::string ScreenText::Text() const {
    std::string joined;
    for (const Word &word : words_) {
        joined += (joined.empty() ? "" : " ") + word.text;
    }
    return joined;
}

std::optional<Rect> ScreenText::Find(const std::string &phrase) const {
    return FindAmong(words_, phrase);
}

std::optional<Rect> ScreenText::Find(const std::string &phrase, const Rect &within) const {
    return FindAmong(Inside(words_, within), phrase);
}

std::optional<Rect> ScreenText::FindNear(const std::string &phrase) const {
    return FindAmong(words_, phrase, true);
}

std::optional<Rect> ScreenText::FindNear(const std::string &phrase, const Rect &within) const {
    return FindAmong(Inside(words_, within), phrase, true);
}

} // namespace realrun
