/*
 * Collects the commands sent through the wrapped PLAY_SendMsg in the one recorder that
 * PlayCommands returns; the other helpers build stream entries, lists and the raw bytes to compare
 * with it.
 */
#include "play_commands.h"

#include <cstring>

namespace tavello::test {

CallRecorder &PlayCommands() {
    static CallRecorder &recorder = lastingRecorder();
    return recorder;
}

EsInfo Es(uint32_t kind, uint32_t language, uint16_t pid, uint8_t streamType) {
    // Zeroed first, because Bytes copies the whole struct, unset fields included.
    EsInfo entry{};
    entry.kind = kind;
    entry.languageIndex = language;
    entry.pid = pid;
    entry.streamType = streamType;
    return entry;
}

MoreInfo_t StreamList(std::initializer_list<EsInfo> entries) {
    MoreInfo_t list{};
    for (const EsInfo &entry : entries) {
        list.items[list.count++] = entry;
    }
    return list;
}

std::vector<uint8_t> Bytes(const EsInfo &entry) {
    std::vector<uint8_t> bytes(sizeof(EsInfo));
    std::memcpy(bytes.data(), &entry, sizeof(EsInfo));
    return bytes;
}

} // namespace tavello::test

// Stands in for PLAY_SendMsg in the linked program.
extern "C" int __wrap_PLAY_SendMsg(uint32_t command, const void *data, uint32_t length);

extern "C" int __wrap_PLAY_SendMsg(uint32_t command, const void *data, uint32_t length) {
    // Null data is recorded with length 0, whatever the caller passed.
    tavello::test::PlayCommands().record(command, data, data != nullptr ? length : 0);
    return 1;
}
