// The stick's applications as receivers of the stick's messages: the
// private application's dispatch (in the CI resources, a library below this
// one) hands each message to the tuner, the software upgrade, the stick
// information or the store of conditional-access messages once they are
// registered.
#ifndef TAVELLO_STICK_APP_STICK_APP_H
#define TAVELLO_STICK_APP_STICK_APP_H

#ifdef __cplusplus
extern "C" {
#endif

// Registers the five receivers with the private application. The start-up
// calls it before the application registers with the SAS resource.
void StickApp_RegisterSasReceivers(void);

#ifdef __cplusplus
}
#endif

#endif
