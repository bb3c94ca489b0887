// The commands sent to the play task, recorded on their way to it: the
// test program links with --wrap=PLAY_SendMsg.
#include "call_recorder.h"

#include <cstdint>

namespace tavello::test {

CallRecorder &SentPlayCommands() {
    static CallRecorder &recorder = lastingRecorder();
    return recorder;
}

} // namespace tavello::test

extern "C" int __real_PLAY_SendMsg(uint32_t command, const void *data, uint32_t length);
extern "C" int __wrap_PLAY_SendMsg(uint32_t command, const void *data, uint32_t length);

extern "C" int __wrap_PLAY_SendMsg(uint32_t command, const void *data, uint32_t length) {
    tavello::test::SentPlayCommands().record(command, data, data != nullptr ? length : 0);
    return __real_PLAY_SendMsg(command, data, length);
}
