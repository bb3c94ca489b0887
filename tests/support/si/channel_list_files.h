// Channel-list files for tests: services with a name, and the bytes of a
// "channellist.txt" built item by item, so that damaged and foreign files
// can be made as well as sound ones.
#ifndef TAVELLO_TEST_SUPPORT_CHANNEL_LIST_FILES_H
#define TAVELLO_TEST_SUPPORT_CHANNEL_LIST_FILES_H

#include "si/dvb_service.h"
#include "streamkit/si_table_builder.h"

#include <string>
#include <vector>

namespace tavello::test {

using streamkit::Bytes;

// A DVB-T2 service of network 8395, transport stream 61958, at 650 MHz.
dvb_service_t ListedService(uint16_t serviceId, const std::string &name, uint8_t valid = 1);

Bytes U32LE(uint32_t value);
// An item {tag, length, data}.
Bytes ListItem(uint32_t tag, const Bytes &data);
Bytes ServiceItem(const dvb_service_t &service);
// The header {tag, payload length} and the items.
Bytes ListFileOf(const std::vector<Bytes> &items, uint32_t tag = 1);
// The file of the services as the receiver writes it.
Bytes ListFileOfServices(const std::vector<dvb_service_t> &services);

void WriteBytes(const std::string &path, const Bytes &bytes);

} // namespace tavello::test

#endif
