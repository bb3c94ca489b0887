// Trace facility: formatted lines filtered per module by a level, written to
// standard output and to "trace.log" in the data folder.
#ifndef TAVELLO_RUNTIME_SM_TRACE_H
#define TAVELLO_RUNTIME_SM_TRACE_H

#include <stdarg.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SM_TRACE_MODULES 40
#define SM_TRACE_LINE_MAX 4095
#define SM_HEXDUMP_MAX 2730

// Trace module ids.
enum {
    TRACE_MOD_ITC = 0,
    TRACE_MOD_PHYS = 1,
    TRACE_MOD_SESS = 4,
    TRACE_MOD_SESS_SM = 6,
    TRACE_MOD_CI = 7, // USB link, proxy, resource manager, AI, date-time
    TRACE_MOD_RUNTIME = 8,
    // Damaged or unsaved stored files (runtime/sm_stored_file.h): on from
    // the start and left on by the Common Interface stack's start.
    TRACE_MOD_STORED_FILE = 9,
    TRACE_MOD_MMI = 10,
    TRACE_MOD_CAS = 11,
    TRACE_MOD_CAMSG = 12,
    TRACE_MOD_HC = 13,
    TRACE_MOD_SAS = 14,
    TRACE_MOD_TUNER = 15,
    TRACE_MOD_SEARCH = 16,
    TRACE_MOD_CHANNEL = 17,
    TRACE_MOD_MONITOR = 18,
    TRACE_MOD_ZAPPER = 19,
    TRACE_MOD_GRAPH = 21,
    TRACE_MOD_PSISI = 22,
    TRACE_MOD_EVENT = 24,
    TRACE_MOD_CAPTION = 25,
    TRACE_MOD_EPG = 26,
    TRACE_MOD_SIMONITOR = 28,
    TRACE_MOD_UPGRADE = 30,
};

typedef void (*sm_trace_hook_t)(int kind, const char *line);

int sm_trace_set_level(uint32_t module, int32_t level);
int32_t sm_trace_get_level(uint32_t module);
void sm_trace_print(uint32_t module, int32_t level, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
void sm_trace_l2(uint32_t module, const char *format, ...) __attribute__((format(printf, 2, 3)));
void sm_trace_l4(uint32_t module, const char *format, ...) __attribute__((format(printf, 2, 3)));
void sm_trace_l6(uint32_t module, const char *format, ...) __attribute__((format(printf, 2, 3)));
void sm_trace_l8(uint32_t module, const char *format, ...) __attribute__((format(printf, 2, 3)));
void sm_trace_l10(uint32_t module, const char *format, ...) __attribute__((format(printf, 2, 3)));
void sm_trace_hexdump(uint32_t module, int32_t level, const uint8_t *bytes, uint32_t count,
                      const char *format, ...) __attribute__((format(printf, 5, 6)));
void sm_hexdump_v(const uint8_t *bytes, uint32_t count, const char *format, va_list args);
void sm_hexdump(const uint8_t *bytes, uint32_t count, const char *format, ...)
    __attribute__((format(printf, 3, 4)));
// The line writer: one line to standard output and to "trace.log".
void sm_trace_write(const char *format, ...) __attribute__((format(printf, 1, 2)));
void sm_trace_set_hook(sm_trace_hook_t hook);
// "ASSERT:<path> <line>" whatever the levels. The caller then returns its
// error result and drops what it was handling.
void sm_trace_assert(const char *path, int line);

#ifdef __cplusplus
}
#endif

#endif
