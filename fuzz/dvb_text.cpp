// Fuzz target for the conversion of DVB service-information texts and the
// channel look-ups by name: the bounded form on a block of exactly the
// input's size, the NUL-terminated form on the input with its terminator
// (and, for a three-byte selector, the selector's bytes readable), and the
// logo and order look-ups in both forms. A text without NUL reads the same
// in both forms.
#include "dvb_text.h"
#include "kv_player_manager.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

const KvPlayerManager &Tables() {
    static const KvPlayerManager *const manager = [] {
        KvPlayerManager *instance = KvPlayerManager::GetInstance();
        instance->BuildChannelLogoTable();
        instance->BuildChannelOrderTable();
        return instance;
    }();
    return *manager;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // A block of exactly the input's size, so that any read past it is seen.
    auto exact = std::make_unique<char[]>(size == 0 ? 1 : size);
    if (size > 0) {
        std::memcpy(exact.get(), data, size);
    }
    const char *block = size == 0 ? nullptr : exact.get();
    const QString bounded = DvbStringToQString(block, size);

    // The same bytes NUL-terminated, with two more NUL bytes for the
    // selector bytes of a text that starts with 0x10.
    std::vector<char> terminated(data, data + size);
    terminated.insert(terminated.end(), 3, '\0');
    const QString whole = DvbStringToQString(terminated.data());
    if (size > 0 && std::memchr(data, 0, size) == nullptr) {
        require(whole == bounded);
    }

    const KvPlayerManager &tables = Tables();
    require(!tables.GetChannelLogoName(block, size).isEmpty());
    require(!tables.GetChannelLogoName(terminated.data()).isEmpty());
    const int position = tables.GetChannelOrderIndex(block, size);
    require(position >= -1 && position < 167);
    const int wholePosition = tables.GetChannelOrderIndex(terminated.data());
    require(wholePosition >= -1 && wholePosition < 167);
    return 0;
}
