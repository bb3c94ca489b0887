// The receiver runtime as one include.
#ifndef TAVELLO_RUNTIME_SM_H
#define TAVELLO_RUNTIME_SM_H

#include "runtime/sm_bytes.h"
#include "runtime/sm_datadir.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_queue.h"
#include "runtime/sm_semaphore.h"
#include "runtime/sm_task.h"
#include "runtime/sm_time.h"
#include "runtime/sm_trace.h"
#include "runtime/sm_utf8.h"

#endif
