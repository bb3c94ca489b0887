// Whether the programme guide has been started. Its entry points refuse
// work (-1) until the guide's start has set the flag.
#ifndef TAVELLO_SI_EPG_INIT_FLAG_H
#define TAVELLO_SI_EPG_INIT_FLAG_H

#ifdef __cplusplus
extern "C" {
#endif

int EPG_IsInitialised(void);
void EPG_SetInitialised(int initialised);

#ifdef __cplusplus
}
#endif

#endif
