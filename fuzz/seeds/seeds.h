// Synthetic seeds of the fuzz corpora, made with the stream builders of
// tools/streamkit: each names a file of fuzz/corpus/<target>/ and its
// contents.
#ifndef TAVELLO_FUZZ_SEEDS_SEEDS_H
#define TAVELLO_FUZZ_SEEDS_SEEDS_H

#include "fuzz_input.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace tavello::fuzz::seeds {

struct Seed {
    std::string name;
    Input input;
};

// The groups one after the other.
inline std::vector<Seed> Joined(std::initializer_list<std::vector<Seed>> groups) {
    std::vector<Seed> seeds;
    for (const std::vector<Seed> &group : groups) {
        seeds.insert(seeds.end(), group.begin(), group.end());
    }
    return seeds;
}

// Inputs of the DVB subtitle target: composition page 1, ancillary page 2.
std::vector<Seed> SubtitleSeeds();
// Inputs of the teletext target, in page and in subtitle mode.
std::vector<Seed> TeletextSeeds();
// SDT sections with service names in several character tables.
std::vector<Seed> SdtSeeds();

} // namespace tavello::fuzz::seeds

#endif
