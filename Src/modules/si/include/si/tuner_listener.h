// The service information's side of the tuner's answers: the channel scan,
// the zapper, the status monitors and the signal store of the PSI/SI
// context take what the tuner task (a library below this one) hands on.
#ifndef TAVELLO_SI_TUNER_LISTENER_H
#define TAVELLO_SI_TUNER_LISTENER_H

#ifdef __cplusplus
extern "C" {
#endif

// Registers the listener with the tuner task. The start-up calls it before
// the tuner task is created.
void SI_RegisterTunerListener(void);

#ifdef __cplusplus
}
#endif

#endif
