// The seven resources that the host serves, as the proxy registers them.
#ifndef TAVELLO_CIRESOURCE_HOST_RESOURCES_H
#define TAVELLO_CIRESOURCE_HOST_RESOURCES_H

#include "app_proxy.h"

namespace tavello::ciresource {

// Rows 0-6 of the resource table, in their order.
void fillHostRows(ress_t *rows);
// Runs the initialisations in their order; false (with the resource's line)
// at the first that fails.
bool initHostResources();

} // namespace tavello::ciresource

#endif
