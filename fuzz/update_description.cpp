// Fuzz target for reading the update description: arbitrary bytes into the
// values of an earlier description. A document that is not well-formed must
// leave them as they were; one that is read must give the last firmware
// entry's URL for its own sub-variant.
#include "update_description.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// The update manager never reads more than this.
constexpr size_t kMaxDescriptionBytes = 1024 * 1024;

UpdateDescription Earlier() {
    UpdateDescription values;
    values.playerVersion = QStringLiteral("1.0.0.0");
    values.playerUrl = QStringLiteral("https://download.tavello.example/player.exe");
    values.stickUrl = QStringLiteral("https://download.tavello.example/a1.bin");
    values.subvariant = QStringLiteral("A1");
    values.firmwareTable.insert(QStringLiteral("A1"), values.stickUrl);
    return values;
}

bool SameValues(const UpdateDescription &a, const UpdateDescription &b) {
    return a.playerVersion == b.playerVersion && a.playerUrl == b.playerUrl &&
           a.playerDate == b.playerDate && a.stickDate == b.stickDate &&
           a.stickVersion == b.stickVersion && a.stickUrl == b.stickUrl &&
           a.subvariant == b.subvariant && a.firmwareTable == b.firmwareTable;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > kMaxDescriptionBytes) {
        return 0;
    }
    const QByteArray document(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const UpdateDescription earlier = Earlier();
    UpdateDescription values = earlier;
    if (!values.Read(document)) {
        require(SameValues(values, earlier));
        return 0;
    }
    for (auto entry = values.firmwareTable.cbegin(); entry != values.firmwareTable.cend();
         ++entry) {
        require(entry.key() == entry.key().toUpper());
    }
    if (!values.firmwareTable.isEmpty()) {
        require(values.StickUrlBySubvariant(values.subvariant) == values.stickUrl);
    }
    return 0;
}
