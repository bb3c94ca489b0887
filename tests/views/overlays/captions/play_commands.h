// The commands the views post to the play task, recorded instead of posted
// (the test program links with --wrap=PLAY_SendMsg): the command and the
// bytes it carried.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_CAPTIONS_PLAY_COMMANDS_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_CAPTIONS_PLAY_COMMANDS_H

#include "call_recorder.h"

#include "play/es_info.h"
#include "play/play.h"

#include <QByteArray>

#include <initializer_list>
#include <vector>

namespace tavello::test {

CallRecorder &PlayCommands();

EsInfo Es(uint32_t kind, uint32_t language, uint16_t pid, uint8_t streamType = 0x06);
MoreInfo_t StreamList(std::initializer_list<EsInfo> entries);
// The 12 bytes a command carries for the entry.
std::vector<uint8_t> Bytes(const EsInfo &entry);

} // namespace tavello::test

#endif
