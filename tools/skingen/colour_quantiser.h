// Reduces the opaque colours of a set of pictures to a palette of at most a
// given number of entries (median cut over the colour cube), and maps each
// colour to its nearest palette entry.
#ifndef TAVELLO_TOOLS_SKINGEN_COLOUR_QUANTISER_H
#define TAVELLO_TOOLS_SKINGEN_COLOUR_QUANTISER_H

#include <QRgb>

#include <unordered_map>
#include <vector>

namespace tavello::skingen {

class ColourQuantiser {
public:
    // Counts one opaque pixel of colour rgb (its alpha is ignored).
    void Add(QRgb rgb);

    // Makes the palette: every colour counted when there are no more than
    // maxColours of them, otherwise maxColours averages of median-cut boxes.
    // Returns the palette (opaque colours, alpha 255).
    const std::vector<QRgb> &Build(int maxColours);

    // The index in the built palette of the entry nearest to rgb.
    int IndexOf(QRgb rgb);

private:
    std::unordered_map<QRgb, unsigned> m_counts;
    std::vector<QRgb> m_palette;
    std::unordered_map<QRgb, int> m_nearest;
};

} // namespace tavello::skingen

#endif
