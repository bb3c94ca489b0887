// The PMT of the service and what follows from it: the CA PMT for the
// module, the stream tables, and the decoder start, stop and audio update
// announced on the event bus.
#include "ciresource/cas_resource.h"
#include "play/caption_glue.h"
#include "play_pmt.h"
#include "play_state.h"
#include "play_tables.h"
#include "runtime/event.h"
#include "runtime/sm_trace.h"

#include <cstring>

namespace tavello::play {

namespace {

constexpr int32_t kDumpLevel = 6;

// An empty list sends no event, so listeners don't see a start, stop or update without streams.
void announce(uint32_t eventId, const EsList &list) {
    if (list.count > 0) {
        EVENT_SendEvent(eventId, &list, sizeof(list));
    }
}

void decodeAll(PlayState &state) {
    // Read once, so the whole choice uses one value even if another thread stores a new language
    // meanwhile.
    const uint32_t language = state.preferredLanguage.load();
    const DecodeChoice choice =
        chooseStreams(state.tables.es, state.programNumber, [language](const EsInfo &stream) {
            return stream.languageIndex == language;
        });
    if (choice.list.count == 0) {
        return;
    }
    // With only video listed, the stored PID stays as it was; after processEsClose that is
    // ES_PID_NONE. The caption module gets the PID before the start is announced.
    if (choice.audioPid != ES_PID_NONE) {
        state.audioPid = choice.audioPid;
    }
    ST_SetAudioPid(state.audioPid);
    announce(EVENT_SET_DECODER_PLAY_START, choice.list);
}

// The subtitle timing keeps following the audio stream of the decoder
// start, so the caption module is not told.
void decodeWithAudio(const PlayState &state, uint16_t pid) {
    const DecodeChoice choice =
        chooseStreams(state.tables.es, state.programNumber, [pid](const EsInfo &stream) {
            // The range test keeps ES_PID_NONE from selecting a stream; chooseStreams then falls
            // back to the first audio stream.
            return pid < ES_PID_NONE && stream.pid == pid;
        });
    announce(EVENT_SET_DECODER_PLAY_UPDATE, choice.list);
}

void notifyStreamInformation(const PlayTables &tables) {
    const MoreInfo_t info = streamInformation(tables);
    if (info.count > 0) {
        EVENT_SendEvent(EVENT_ES_MORE_INFO, &info, sizeof(info));
    }
}

} // namespace

void processPmtData(PlayState &state, const uint8_t *data, uint32_t length) {
    if (data == nullptr || length == 0) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessPmtData()- invalid parameters. \r\n");
        return;
    }
    // readTeletext and readSubtitling append at these counts, so they must be 0 for the new PMT to
    // fill the tables from the first entry.
    state.tables.captions.teletextCount = 0;
    state.tables.captions.subtitleCount = 0;
    // Has to run before readPmt: the stop list is built from the old streams and the old program
    // number.
    processEsClose(state);
    sm_trace_hexdump(TRACE_MOD_ZAPPER, kDumpLevel, data, length, "ProcessPmtData() - PMT :");
    // A failure here is only traced; the streams are still read and decoded.
    if (cas_send_program_pmt(data, static_cast<int>(length)) != 0) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessPmtData()- send pmt failed. \r\n");
    }
    if (const auto programNumber = readPmt(state.tables, data, length)) {
        state.programNumber = *programNumber;
    }
    // While decoding is off the tables are filled all the same, and processDecodeStart announces
    // the streams later.
    if (state.decoding) {
        decodeAll(state);
    }
    notifyStreamInformation(state.tables);
}

void processAudioLanguageChange(PlayState &state, const uint8_t *data, uint32_t length) {
    EsInfo wanted{};
    if (data == nullptr || length < sizeof(wanted)) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessAudioLanguageChange()- invalid parameters. \r\n");
        return;
    }
    std::memcpy(&wanted, data, sizeof(wanted));
    // Asking for the PID already in use sends no update, so the decoder isn't disturbed.
    if (wanted.pid == state.audioPid) {
        return;
    }
    state.audioPid = wanted.pid;
    decodeWithAudio(state, wanted.pid);
}

// A shorter value than the 32-bit index is refused: it cannot be read
// without passing the data.
void processAudioLanguageSet(PlayState &state, const uint8_t *data, uint32_t length) {
    // The new index takes effect at the next decodeAll; the audio now playing is not switched.
    uint32_t language = 0;
    if (data == nullptr || length < sizeof(language)) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "ProcessAudioLanguageChange()- invalid parameters. \r\n");
        return;
    }
    std::memcpy(&language, data, sizeof(language));
    state.preferredLanguage.store(language);
}

void processEsClose(PlayState &state) {
    state.audioPid = ES_PID_NONE;
    state.tables.captions.clearEntries();
    // The stop list is taken from the stream table, so it must be built before closeAll.
    announce(EVENT_SET_DECODER_PLAY_STOP, streamsToStop(state.tables.es, state.programNumber));
    state.tables.es.closeAll();
}

// A repeated start is ignored, so the start event isn't sent twice for the same streams.
void processDecodeStart(PlayState &state) {
    if (!state.decoding) {
        state.decoding = true;
        decodeAll(state);
    }
}

// The flag is cleared so that a PMT arriving later doesn't start the decoder. The streams are
// closed too, so a later start depends on processPmtData having filled the table again.
void processDecodeStop(PlayState &state) {
    state.decoding = false;
    processEsClose(state);
}

} // namespace tavello::play
