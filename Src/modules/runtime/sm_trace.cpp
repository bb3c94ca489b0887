// Trace facility: the per-module level filter and the line writer that feeds
// standard output, "trace.log" in the data folder and the line hook.
//
// Every printer may run on any thread, also before SM_Init: the state below is
// either constant-initialised or a function-local static, so nothing depends
// on the order in which the program starts its modules.
#include "runtime/sm_trace.h"

#include "osal.h"
#include "runtime/sm_datadir.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

constexpr size_t kLineBufferSize = SM_TRACE_LINE_MAX + 1;
constexpr size_t kFormatBufferSize = 8192;
constexpr int32_t kStartLevel = 4;
constexpr uint32_t kFirstQuietModule = 26; // modules from here on start silent
constexpr int kHookKindLine = 1;
constexpr char kLogFileName[] = "trace.log";

struct LevelTable {
    std::atomic<int32_t> levels[SM_TRACE_MODULES];

    LevelTable() {
        for (uint32_t module = 0; module < SM_TRACE_MODULES; ++module) {
            levels[module].store(module < kFirstQuietModule ? kStartLevel : 0,
                                 std::memory_order_relaxed);
        }
    }
};

std::atomic<int32_t> &levelOf(uint32_t module) {
    static LevelTable table;
    return table.levels[module];
}

bool isWanted(uint32_t module, int32_t level) {
    return module < SM_TRACE_MODULES && levelOf(module).load(std::memory_order_relaxed) >= level;
}

std::atomic<sm_trace_hook_t> lineHook{nullptr};

// The log is opened once for the run. The open and every write happen under
// one lock: a second "wb+" open would truncate what the first thread wrote.
std::mutex logLock;
std::atomic<FILE *> logFile{nullptr};

bool logPath(uint16_t *path, uint32_t pathSize) {
    return SM_GetDataFilePath(kLogFileName, path, pathSize) != 0;
}

void appendToLog(const char *text, size_t length) {
    uint16_t path[SM_DATA_PATH_MAX];
    // The path is built outside the lock: nothing here may trace under it.
    bool havePath = logFile.load(std::memory_order_acquire) == nullptr &&
                    logPath(path, static_cast<uint32_t>(sizeof path));
    std::lock_guard<std::mutex> lock(logLock);
    FILE *file = logFile.load(std::memory_order_relaxed);
    if (file == nullptr && havePath) {
        file = OSAL_FOpenW(path, "wb+");
        logFile.store(file, std::memory_order_release);
    }
    if (file == nullptr) {
        return; // no data folder yet, or it cannot be written: retried at the next line
    }
    fwrite(text, 1, length, file);
    fflush(file);
}

void writeLine(const char *line) {
    size_t length = strlen(line);
    fwrite(line, 1, length, stdout);
    appendToLog(line, length);
    if (sm_trace_hook_t hook = lineHook.load(std::memory_order_acquire)) {
        hook(kHookKindLine, line);
    }
}

void formatInto(char *buffer, size_t size, const char *format, va_list args) {
    if (format == nullptr) {
        buffer[0] = '\0';
        return;
    }
    vsnprintf(buffer, size, format, args);
}

void printIfWanted(uint32_t module, int32_t level, const char *format, va_list args) {
    if (!isWanted(module, level)) {
        return;
    }
    char text[kFormatBufferSize];
    formatInto(text, sizeof text, format, args);
    sm_trace_write("%s", text);
}

char hexDigit(uint8_t nibble) {
    return "0123456789ABCDEF"[nibble & 0x0F];
}

// Two upper-case digits and a blank per byte.
void hexText(const uint8_t *bytes, uint32_t count, char *out) {
    for (uint32_t i = 0; i < count; ++i) {
        *out++ = hexDigit(bytes[i] >> 4);
        *out++ = hexDigit(bytes[i]);
        *out++ = ' ';
    }
    *out = '\0';
}

} // namespace

extern "C" {

int sm_trace_set_level(uint32_t module, int32_t level) {
    if (module >= SM_TRACE_MODULES) {
        sm_trace_write("sm_trace_set_level() - trace_mod_id=%d is invalid\r\n",
                       static_cast<int>(module));
        return -1;
    }
    levelOf(module).store(level, std::memory_order_relaxed);
    sm_trace_write("sm_trace_set_level() - set_trace, mod=%d, level=%d\r\n",
                   static_cast<int>(module), static_cast<int>(level));
    return 0;
}

int32_t sm_trace_get_level(uint32_t module) {
    if (module >= SM_TRACE_MODULES) {
        return -1;
    }
    return levelOf(module).load(std::memory_order_relaxed);
}

void sm_trace_print(uint32_t module, int32_t level, const char *format, ...) {
    va_list args;
    va_start(args, format);
    printIfWanted(module, level, format, args);
    va_end(args);
}

// The fixed-level printers differ only in their level.
#define SM_DEFINE_LEVEL_PRINTER(name, level)                                                       \
    void name(uint32_t module, const char *format, ...) {                                          \
        va_list args;                                                                              \
        va_start(args, format);                                                                    \
        printIfWanted(module, level, format, args);                                                \
        va_end(args);                                                                              \
    }

SM_DEFINE_LEVEL_PRINTER(sm_trace_l2, 2)
SM_DEFINE_LEVEL_PRINTER(sm_trace_l4, 4)
SM_DEFINE_LEVEL_PRINTER(sm_trace_l6, 6)
SM_DEFINE_LEVEL_PRINTER(sm_trace_l8, 8)
SM_DEFINE_LEVEL_PRINTER(sm_trace_l10, 10)

#undef SM_DEFINE_LEVEL_PRINTER

void sm_trace_hexdump(uint32_t module, int32_t level, const uint8_t *bytes, uint32_t count,
                      const char *format, ...) {
    if (!isWanted(module, level)) {
        return;
    }
    va_list args;
    va_start(args, format);
    sm_hexdump_v(bytes, count, format, args);
    va_end(args);
}

void sm_hexdump_v(const uint8_t *bytes, uint32_t count, const char *format, va_list args) {
    char caption[kFormatBufferSize];
    formatInto(caption, sizeof caption, format, args);
    if (bytes == nullptr) {
        count = 0;
    }
    if (count > SM_HEXDUMP_MAX) {
        count = SM_HEXDUMP_MAX;
        sm_trace_write("Not support bytes(%d) to be printed out;", static_cast<int>(count));
    }
    sm_trace_write("%s[%d] ", caption, static_cast<int>(count));
    char dump[SM_HEXDUMP_MAX * 3 + 1];
    hexText(bytes, count, dump);
    // The line writer keeps the first 4095 characters of the dump.
    sm_trace_write("%s\n", dump);
}

void sm_hexdump(const uint8_t *bytes, uint32_t count, const char *format, ...) {
    va_list args;
    va_start(args, format);
    sm_hexdump_v(bytes, count, format, args);
    va_end(args);
}

void sm_trace_write(const char *format, ...) {
    char line[kLineBufferSize];
    va_list args;
    va_start(args, format);
    formatInto(line, sizeof line, format, args);
    va_end(args);
    writeLine(line);
}

void sm_trace_set_hook(sm_trace_hook_t hook) {
    lineHook.store(hook, std::memory_order_release);
}

void sm_trace_assert(const char *path, int line) {
    sm_trace_write("ASSERT:%s %d\r\n", path != nullptr ? path : "", line);
}

} // extern "C"
