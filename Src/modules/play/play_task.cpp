// The task "play": one command at a time, each with its heap copy of data.
#include "play/play.h"
#include "play_state.h"
#include "runtime/sm.h"
#include "runtime/sm_task_post.h"

#include <atomic>
#include <mutex>

namespace tavello::play {

namespace {

// Carries play commands from any calling thread to a single task. PLAY_SendMsg() posts a copy of
// the data, playTask() receives it, dispatch() picks the handler, and the copy is freed once the
// handler returns. PLAY_Init() has to come first, because it creates the task whose id the
// messages are posted to. The preferred language bypasses the queue and is written straight into
// the shared state.
constexpr uint32_t kStackSize = 0x10000;
constexpr uint32_t kPriority = 81;
constexpr uint32_t kQueueSlots = 50;
constexpr uint32_t kTaskAid = 15;

// 0 means that no task exists yet, so PLAY_Init() creates one only while it reads 0.
std::atomic<uint32_t> g_taskId{0};
std::mutex g_initLock;

void dispatch(PlayState &state, const SM_TaskMsg &message) {
    const auto *data = static_cast<const uint8_t *>(message.data);
    // Only the low byte selects the handler, the same mask PLAY_SendMsg() applies: 0x102 is
    // handled as 2.
    switch (message.cmd & 0xFF) {
    case PLAY_CMD_PMT_DATA:
        processPmtData(state, data, message.len);
        break;
    case PLAY_CMD_AUDIO_CHANGE:
        processAudioLanguageChange(state, data, message.len);
        break;
    case PLAY_CMD_AUDIO_LANGUAGE:
        processAudioLanguageSet(state, data, message.len);
        break;
    case PLAY_CMD_START_TELETEXT:
        processStartTeletext(state, data, message.len);
        break;
    case PLAY_CMD_STOP_TELETEXT:
        processStopTeletext();
        break;
    case PLAY_CMD_SET_SUBTITLE:
        processSetSubtitle(state, data, message.len);
        break;
    case PLAY_CMD_CLOSE_SUBTITLE:
        processCloseSubtitle(data, message.len);
        break;
    case PLAY_CMD_ES_CLOSE:
        processEsClose(state);
        break;
    case PLAY_CMD_ES_DECODE_START:
        processDecodeStart(state);
        break;
    case PLAY_CMD_ES_DECODE_STOP:
        processDecodeStop(state);
        break;
    default:
        break;
    }
}

void playTask(void *) {
    const uint32_t taskId = SM_GetCurrentTaskId();
    PlayState &state = playState();
    for (;;) {
        SM_TaskMsg message{};
        // Any result but 1 brought no message, so the loop goes round without dispatching or
        // freeing.
        if (SM_ReceiveQueueByTaskid(taskId, &message, -1) != 1) {
            sm_trace_l4(TRACE_MOD_ZAPPER, "Play_task()- recv msg error\r\n");
            continue;
        }
        dispatch(state, message);
        // The one place where the data is freed, also for unknown commands. Handlers must neither
        // free the pointer nor keep it after they return.
        SM_Free(message.data);
    }
}

} // namespace

PlayState &playState() {
    static PlayState &state = *new PlayState; // the task runs until the process ends
    return state;
}

} // namespace tavello::play

using tavello::play::playState;

extern "C" {

int PLAY_Init(void) {
    // Held across the test and the creation, so two callers cannot both see id 0 and start two
    // tasks. A later call empties the tables again but keeps the running task.
    std::lock_guard<std::mutex> guard(tavello::play::g_initLock);
    tavello::play::PlayState &state = playState();
    state.tables.es.closeAll();
    state.tables.captions = {};
    if (tavello::play::g_taskId.load() == 0) {
        tavello::play::g_taskId.store(
            SM_CreateTask("play", tavello::play::playTask, nullptr, 0, tavello::play::kStackSize,
                          tavello::play::kPriority, QUEUE_WAIT, sizeof(SM_TaskMsg),
                          tavello::play::kQueueSlots, 1, tavello::play::kTaskAid));
    }
    return 0;
}

int PLAY_SendMsg(uint32_t command, const void *data, uint32_t length) {
    const int posted =
        SM_PostTaskMsgCopy(tavello::play::g_taskId.load(), command & 0xFF, data, length);
    if (posted == SM_POST_NO_MEMORY) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "PLAY_SendMsg()- fail to SM_Malloc memory. \r\n");
    }
    return posted;
}

int PLAY_SetAudioLanguage(uint32_t languageIndex) {
    playState().preferredLanguage.store(languageIndex);
    return 0;
}

} // extern "C"
