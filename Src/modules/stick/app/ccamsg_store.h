// The message store "ccamsg.bin" as one image: ten mail slots, then zeros,
// then the CRC list at 8192. The operations below change an image in
// memory; ccamsg_store_file.h reads and writes it under the store lock.
#ifndef TAVELLO_STICK_CCAMSG_STORE_H
#define TAVELLO_STICK_CCAMSG_STORE_H

#include "stick/app/ccamsg.h"

#include <cstdint>

namespace tavello::ccamsg {

struct StoreImage {
    CaMsgInfo_t slots[CCAMSG_SLOTS];
    uint8_t gap[CCAMSG_CRC_LIST_OFFSET - CCAMSG_SLOTS * sizeof(CaMsgInfo_t)];
    CaMsgCrcEntry_t crcs[CCAMSG_CRC_ENTRIES];
};

// Empty slots and 40 free CRC entries.
StoreImage freshStoreImage();
// What makes an image unusable (a status, age order, text length or CRC
// order out of range, two messages or CRCs of one age order, bytes in the
// gap before the CRC list), or null when the store operations can work on
// it.
const char *storeDamage(const StoreImage &image);

bool isStored(const CaMsgInfo_t &slot);
bool isForcedKind(uint32_t type);
bool isNormalKind(uint32_t type);
// New (unread) messages of the normal kinds are waiting.
bool hasNewNormalMessage(const StoreImage &image);

uint32_t countStored(const StoreImage &image);
uint32_t countNewForced(const StoreImage &image);
// The stored message of that age order, or null.
const CaMsgInfo_t *findByIndex(const StoreImage &image, uint32_t index);
// The new message of the class with the smallest age order, or null.
const CaMsgInfo_t *nextNewMessage(const StoreImage &image, uint32_t messageClass);

// false when the CRC is in the list already; otherwise it is recorded, the
// oldest entry giving way when all 40 are used.
bool recordCrc(StoreImage &image, uint16_t crc);
void eraseCrcs(StoreImage &image);
// false when a stored message has the same CRC; otherwise stored, the
// oldest message giving way when all ten slots are used.
bool storeMessage(StoreImage &image, const CaMsgInfo_t &message);
// false when no new message has that age order.
bool markRead(StoreImage &image, uint32_t index);
// false when no message has that age order; younger ones move down.
bool eraseMessage(StoreImage &image, uint32_t index);
void eraseMessages(StoreImage &image);

} // namespace tavello::ccamsg

static_assert(sizeof(tavello::ccamsg::StoreImage) == CCAMSG_FILE_SIZE,
              "the store image is the whole file");
static_assert(offsetof(tavello::ccamsg::StoreImage, crcs) == CCAMSG_CRC_LIST_OFFSET,
              "the CRC list starts at 8192");

#endif
