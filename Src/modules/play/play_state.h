// The play task's state and its command handlers. Everything but the
// preferred language is touched only on the task "play".
#ifndef TAVELLO_PLAY_PLAY_STATE_H
#define TAVELLO_PLAY_PLAY_STATE_H

#include "play/play.h"
#include "play_tables.h"

#include <atomic>
#include <cstdint>

namespace tavello::play {

inline constexpr uint16_t kNoProgram = 0xFFFF;

struct PlayState {
    PlayTables tables;
    uint16_t programNumber = kNoProgram;
    uint16_t audioPid = ES_PID_NONE;
    bool decoding = false;
    // Written by the user interface's thread.
    std::atomic<uint32_t> preferredLanguage{PLAY_LANGUAGE_GERMAN};
};

PlayState &playState();

// Commands 0, 1, 2 and 7 to 9: the streams and their decoding.
void processPmtData(PlayState &state, const uint8_t *data, uint32_t length);
void processAudioLanguageChange(PlayState &state, const uint8_t *data, uint32_t length);
void processAudioLanguageSet(PlayState &state, const uint8_t *data, uint32_t length);
void processEsClose(PlayState &state);
void processDecodeStart(PlayState &state);
void processDecodeStop(PlayState &state);

// Commands 3 to 6: teletext and subtitles through the caption module.
void processStartTeletext(const PlayState &state, const uint8_t *data, uint32_t length);
void processStopTeletext();
void processSetSubtitle(const PlayState &state, const uint8_t *data, uint32_t length);
void processCloseSubtitle(const uint8_t *data, uint32_t length);

} // namespace tavello::play

#endif
