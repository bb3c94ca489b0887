// The receiver runtime as one include.
#ifndef TAVELLO_RUNTIME_SM_H
#define TAVELLO_RUNTIME_SM_H

#include "sm_bytes.h"
#include "sm_datadir.h"
#include "sm_heap.h"
#include "sm_queue.h"
#include "sm_semaphore.h"
#include "sm_task.h"
#include "sm_time.h"
#include "sm_trace.h"
#include "sm_utf8.h"

#endif
