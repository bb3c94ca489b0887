// The channel-list file "channellist.txt": a header {format tag 1, payload
// length} and items {tag, length, data}, the service items (tag 2) holding
// one dvb_service_t each; all integers 32-bit little-endian.
#ifndef TAVELLO_SI_CHANNEL_FILE_H
#define TAVELLO_SI_CHANNEL_FILE_H

#include "si/channel_list_folders.h"
#include "si/dvb_service.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define CHANNEL_FILE_FORMAT 1
#define CHANNEL_FILE_HEADER_BYTES 8
#define CHANNEL_ITEM_SERVICE 2
#define CHANNEL_ITEM_HEADER_BYTES 8
#define CHANNEL_ITEM_SERVICE_BYTES (CHANNEL_ITEM_HEADER_BYTES + 288)

// folder: UTF-8 bytes ending with the path separator, no terminator; only
// the low 16 bits of the length count. The file is written whole to a
// temporary file that then replaces the old one: 0, or -1 with the old file
// left as it was. An old file that is no whole list is first kept under a
// dated name (reported as a stored-file damage); -1 when it cannot be.
int CHANNEL_SaveServiceInfoToFile(const char *folder, uint32_t folderLength);
// Replaces the original list with the file's services: 0, or -1 (list
// unchanged) when the file cannot be read or is damaged (not a channel
// list, cut short, a broken item; reported as a stored-file damage and left
// as it is). A file without services leaves the list as it is.
int CHANNEL_GetAllServiceInfoFromFile(const char *folder, uint32_t folderLength);
// The same for a list the user chose (the scan task's load command): a
// file without services empties the list.
int CHANNEL_LoadChosenServiceInfoFile(const char *folder, uint32_t folderLength);
// Truncates "channellist.txt" in the receiver's data folder.
int CHANNEL_EraseAllServiceInfoFromFile(void);

// Item coding: data length of a record (288, 0 for null); one item written
// (296, or 0 when room is too small); one item read: bytes consumed, 0 when
// no whole item is left.
uint32_t CHANNEL_GetServiceInfoLen(const dvb_service_t *service);
uint32_t CHANNEL_SaveServiceInfoToBuff(const dvb_service_t *service, uint8_t *out, uint32_t room);
uint32_t CHANNEL_GetServiceInfoFromBuff(dvb_service_t *service, const uint8_t *in,
                                        uint32_t remaining);

#ifdef __cplusplus
}
#endif

static_assert(CHANNEL_ITEM_SERVICE_BYTES == 8 + sizeof(dvb_service_t), "service item size");

#endif
