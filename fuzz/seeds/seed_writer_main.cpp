// Writes the synthetic seeds into a corpus folder (fuzz/corpus when the
// committed corpus is remade): the DVB subtitle and teletext corpora, and
// the SDT sections with service names.
//
//   fuzz_seed_writer <corpus folder>
#include "seeds.h"

#include <cstdio>
#include <filesystem>

namespace {

using tavello::fuzz::seeds::Seed;

bool WriteAll(const std::filesystem::path &folder, const std::vector<Seed> &seeds) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const Seed &seed : seeds) {
        std::filesystem::path path = folder / seed.name;
        if (!tavello::fuzz::WriteInput(path.string(), seed.input)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return false;
        }
    }
    std::printf("%zu seeds in %s\n", seeds.size(), folder.c_str());
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    std::filesystem::path corpus(argv[1]);
    bool written = WriteAll(corpus / "dvbsub_segments", tavello::fuzz::seeds::SubtitleSeeds()) &&
                   WriteAll(corpus / "teletext_pes", tavello::fuzz::seeds::TeletextSeeds()) &&
                   WriteAll(corpus / "psisi_sdt", tavello::fuzz::seeds::SdtSeeds());
    return written ? 0 : 1;
}
