/*
 * Counts how often each colour occurs, boils the counts down to a palette and then looks colours
 * up in it. Pixels go in through Add, Build turns the counts into m_palette, and IndexOf searches
 * that palette and remembers its answers in m_nearest. Build has to run before IndexOf, and it
 * empties m_nearest because old answers point into the old palette. The counts survive a Build, so
 * colours added later join the earlier ones at the next Build.
 */
#include "colour_quantiser.h"

#include <algorithm>
#include <array>
#include <limits>

namespace tavello::skingen {

namespace {

struct Entry {
    QRgb colour;
    unsigned count;
};

int Channel(QRgb rgb, int channel) {
    switch (channel) {
    case 0:
        return qRed(rgb);
    case 1:
        return qGreen(rgb);
    default:
        return qBlue(rgb);
    }
}

// A box of the median cut: a range of entries and its widest channel.
struct Box {
    // Half-open range [begin, end) into the shared entries vector; sorting a box moves entries
    // only inside its own range.
    size_t begin;
    size_t end;
    int channel = 0;
    int spread = 0;
    unsigned long long population = 0;
};

void Measure(const std::vector<Entry> &entries, Box &box) {
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    box.population = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], Channel(entries[i].colour, c));
            high[c] = std::max(high[c], Channel(entries[i].colour, c));
        }
        box.population += entries[i].count;
    }
    // Starts below zero so that a box of one colour, whose spread is 0, still gets a channel. On a
    // tie the earlier channel stays, red before green before blue.
    box.spread = -1;
    for (int c = 0; c < 3; ++c) {
        if (high[c] - low[c] > box.spread) {
            box.spread = high[c] - low[c];
            box.channel = c;
        }
    }
}

// The mean weighted by pixel count, so frequent colours pull harder. Adding half the weight rounds
// to nearest: values 10 and 11, one pixel each, give (21 + 1) / 2 = 11. The box must not be empty,
// or the division is by zero.
QRgb Average(const std::vector<Entry> &entries, const Box &box) {
    unsigned long long sum[3] = {0, 0, 0};
    unsigned long long weight = 0;
    for (size_t i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            sum[c] +=
                static_cast<unsigned long long>(Channel(entries[i].colour, c)) * entries[i].count;
        }
        weight += entries[i].count;
    }
    return qRgb(static_cast<int>((sum[0] + weight / 2) / weight),
                static_cast<int>((sum[1] + weight / 2) / weight),
                static_cast<int>((sum[2] + weight / 2) / weight));
}

} // namespace

void ColourQuantiser::Add(QRgb rgb) {
    // Forcing alpha to 255 makes pixels that differ only in alpha share one count; IndexOf does
    // the same to its argument.
    ++m_counts[rgb | 0xff000000u];
}

const std::vector<QRgb> &ColourQuantiser::Build(int maxColours) {
    m_palette.clear();
    m_nearest.clear();
    std::vector<Entry> entries;
    entries.reserve(m_counts.size());
    for (const auto &[colour, count] : m_counts) {
        entries.push_back({colour, count});
    }
    // A fixed order, so that the same pictures always give the same palette.
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.colour < b.colour; });
    // Tested before the casts to size_t below, where a negative maxColours would turn into a huge
    // limit.
    if (entries.empty() || maxColours < 1) {
        return m_palette;
    }
    if (entries.size() <= static_cast<size_t>(maxColours)) {
        for (const Entry &entry : entries) {
            m_palette.push_back(entry.colour);
        }
        return m_palette;
    }

    std::vector<Box> boxes;
    boxes.push_back({0, entries.size()});
    Measure(entries, boxes.back());
    while (boxes.size() < static_cast<size_t>(maxColours)) {
        // Split the box with the most pixels among those that still hold
        // more than one colour, along its widest channel, at the median.
        Box *widest = nullptr;
        for (Box &box : boxes) {
            if (box.end - box.begin > 1 && box.spread > 0 &&
                (widest == nullptr || box.population > widest->population)) {
                widest = &box;
            }
        }
        if (widest == nullptr) {
            break;
        }
        const int channel = widest->channel;
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(widest->begin),
                  entries.begin() + static_cast<std::ptrdiff_t>(widest->end),
                  [channel](const Entry &a, const Entry &b) {
                      return Channel(a.colour, channel) < Channel(b.colour, channel);
                  });
        unsigned long long half = widest->population / 2;
        unsigned long long seen = 0;
        size_t split = widest->begin;
        // Walks up to half of the pixels but stops before the last entry, so the upper part keeps
        // at least one. Counts 1, 1, 1, 5 give half = 4 and split after the third entry.
        while (split < widest->end - 1 && seen + entries[split].count <= half) {
            seen += entries[split].count;
            ++split;
        }
        // A heavy first entry stops the walk at once: with counts 5, 1, 1, 1 half is 4 and 5
        // exceeds it. Moving on by one keeps the lower part from being empty.
        if (split == widest->begin) {
            ++split;
        }
        // The lower half reuses the old box. It must be finished before the push_back, which may
        // move the vector's storage and leave widest dangling.
        Box upper{split, widest->end};
        widest->end = split;
        Measure(entries, *widest);
        Measure(entries, upper);
        boxes.push_back(upper);
    }
    for (const Box &box : boxes) {
        m_palette.push_back(Average(entries, box));
    }
    return m_palette;
}

int ColourQuantiser::IndexOf(QRgb rgb) {
    rgb |= 0xff000000u;
    auto found = m_nearest.find(rgb);
    if (found != m_nearest.end()) {
        return found->second;
    }
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (size_t i = 0; i < m_palette.size(); ++i) {
        const int dr = qRed(rgb) - qRed(m_palette[i]);
        const int dg = qGreen(rgb) - qGreen(m_palette[i]);
        const int db = qBlue(rgb) - qBlue(m_palette[i]);
        const int distance = dr * dr + dg * dg + db * db;
        // The strict comparison gives ties to the lower index. With an empty palette the result
        // stays 0.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
        }
    }
    m_nearest.emplace(rgb, best);
    return best;
}

} // namespace tavello::skingen
