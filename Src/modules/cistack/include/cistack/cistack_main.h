// Start of the Common Interface host stack: quiets its trace modules,
// installs the trace relay and creates its tasks. The task "rm" runs the
// resource proxy, which lives in the library of the resources above this
// one: the start-up registers its body before the stack starts.
#ifndef TAVELLO_CISTACK_CISTACK_MAIN_H
#define TAVELLO_CISTACK_CISTACK_MAIN_H

#include "runtime/sm_task.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CISTACK_TASK_PRIORITY 80
#define CISTACK_STACK_SIZE (128 * 1024)
#define CISTACK_RM_STACK_SIZE (512 * 1024)

typedef void (*cistack_trace_callback_t)(int kind, const char *line);

// The body of the task "rm". Before one is registered the start creates the
// other tasks and reports "rm" as not created.
void cistack_set_rm_task(SM_TaskBody body);
// 0 when every task was created; -1 (with an error line) when one was not.
int cistack_main(void);
int start_alltask(void);
void cistack_trace_hook(int kind, const char *line);
void cistack_set_trace_callback(cistack_trace_callback_t callback);
// Tick of the stack start: the time base of the spy records.
uint32_t cistack_start_tick(void);

#ifdef __cplusplus
}
#endif

#endif
