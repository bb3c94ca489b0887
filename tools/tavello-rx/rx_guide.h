// The guide command: present/following and the events of each day of the
// seven-day window for every listed service, through the guide queries.
#ifndef TAVELLO_TOOLS_RX_GUIDE_H
#define TAVELLO_TOOLS_RX_GUIDE_H

#include "si/dvb_service.h"

#include <cstdint>

namespace tavello::rx {

void printGuide(uint32_t index, const dvb_service_t &service);

} // namespace tavello::rx

#endif
