// The resource proxy's task "rm", which stands between the Common Interface
// stack's session layer and the host's resources. The stack's start creates
// it with the body that the start-up registers (cistack_set_rm_task).
#ifndef TAVELLO_CIRESOURCE_RESOURCE_PROXY_H
#define TAVELLO_CIRESOURCE_RESOURCE_PROXY_H

#ifdef __cplusplus
extern "C" {
#endif

// Body of the task "rm".
void appproxy_task(void *arg);

#ifdef __cplusplus
}
#endif

#endif
