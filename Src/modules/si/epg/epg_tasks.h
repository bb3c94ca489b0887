// The guide's start, as its other parts see it: whether EPG_Init has run.
// Its entry points refuse work (-1) until then.
#ifndef TAVELLO_SI_EPG_TASKS_H
#define TAVELLO_SI_EPG_TASKS_H

#ifdef __cplusplus
extern "C" {
#endif

int EPG_IsInitialised(void);
// Set by EPG_Init; tests that run the guide's parts without its tasks set
// it themselves.
void EPG_SetInitialised(int initialised);

#ifdef __cplusplus
}
#endif

#endif
