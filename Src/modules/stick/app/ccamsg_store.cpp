/*
 * Keeps conditional-access messages and the CRCs of received ones in a store image that the caller
 * owns; nothing is held between calls. Slots and CRC entries stay where they are, and their age is
 * a number, 0 for the oldest. Adding to a full table drops the oldest entry and moves the younger
 * numbers down, and erasing a message closes the gap in the same way. The message index is
 * therefore both an age and the handle for finding, marking and erasing, and it can change with
 * each store or erase.
 */
#include "ccamsg_store.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace tavello::ccamsg {

namespace {

constexpr uint32_t kLastMessageIndex = CCAMSG_SLOTS - 1;
constexpr uint8_t kLastCrcOrder = CCAMSG_CRC_ENTRIES - 1;

// A class other than CCAMSG_CLASS_FORCED counts as normal. Types above 5 belong to neither class.
bool inClass(const CaMsgInfo_t &slot, uint32_t messageClass) {
    return messageClass == CCAMSG_CLASS_FORCED ? isForcedKind(slot.m_wMsgType)
                                               : isNormalKind(slot.m_wMsgType);
}

bool isUsed(const CaMsgCrcEntry_t &entry) {
    return entry.m_bOrder != CCAMSG_CRC_FREE;
}

// The oldest message or CRC entry: the smallest age order among those used.
template <typename Entry, typename Used, typename Order>
Entry *oldest(Entry *begin, Entry *end, Used used, Order order) {
    // Stays null when no entry passes the test, which nextNewMessage hands on as no message.
    Entry *found = nullptr;
    for (Entry *entry = begin; entry != end; ++entry) {
        if (used(*entry) && (found == nullptr || order(*entry) < order(*found))) {
            found = entry;
        }
    }
    return found;
}

// A template so that findByIndex gets a const slot and eraseMessage a writable one. Empty slots
// are skipped because their zeroed index would otherwise match index 0.
template <typename Image> auto *slotOfIndex(Image &image, uint32_t index) {
    auto *found = std::find_if(
        std::begin(image.slots), std::end(image.slots),
        [index](const CaMsgInfo_t &slot) { return isStored(slot) && slot.m_bIndex == index; });
    return found != std::end(image.slots) ? found : nullptr;
}

} // namespace

StoreImage freshStoreImage() {
    StoreImage image;
    std::memset(&image, 0, sizeof(image));
    // Zeros suit empty message slots but not the CRC list, where order 0 is the age of the oldest
    // entry in use, so its entries are marked free separately.
    eraseCrcs(image);
    return image;
}

// Returns the reason for rejecting an image, or null when it passes. Slots without a stored
// message are checked for their status only.
const char *storeDamage(const StoreImage &image) {
    if (std::any_of(std::begin(image.gap), std::end(image.gap), [](uint8_t b) { return b != 0; })) {
        return "bytes where the store keeps zeros";
    }
    bool indexUsed[CCAMSG_SLOTS] = {};
    for (const CaMsgInfo_t &slot : image.slots) {
        if (slot.m_bStatus > CCAMSG_STATUS_READ) {
            return "a message of an unknown status";
        }
        if (!isStored(slot)) {
            continue;
        }
        // The range test comes first because the index then selects an element of indexUsed. A
        // repeated index would make two messages answer to one handle.
        if (slot.m_bIndex >= CCAMSG_SLOTS || indexUsed[slot.m_bIndex]) {
            return "messages out of their age order";
        }
        indexUsed[slot.m_bIndex] = true;
        if (slot.m_wDataLen > CCAMSG_MAX_DATA) {
            return "a message longer than a slot";
        }
    }
    bool orderUsed[CCAMSG_CRC_ENTRIES] = {};
    for (const CaMsgCrcEntry_t &entry : image.crcs) {
        if (!isUsed(entry)) {
            continue;
        }
        if (entry.m_bOrder >= CCAMSG_CRC_ENTRIES || orderUsed[entry.m_bOrder]) {
            return "a CRC list out of its age order";
        }
        orderUsed[entry.m_bOrder] = true;
    }
    return nullptr;
}

bool isStored(const CaMsgInfo_t &slot) {
    return slot.m_bStatus == CCAMSG_STATUS_NEW || slot.m_bStatus == CCAMSG_STATUS_READ;
}

bool isForcedKind(uint32_t type) {
    return type == 1 || type == 3 || type == 5;
}

bool isNormalKind(uint32_t type) {
    return type == 0 || type == 2 || type == 4;
}

bool hasNewNormalMessage(const StoreImage &image) {
    return nextNewMessage(image, CCAMSG_CLASS_NORMAL) != nullptr;
}

uint32_t countStored(const StoreImage &image) {
    return static_cast<uint32_t>(
        std::count_if(std::begin(image.slots), std::end(image.slots), isStored));
}

uint32_t countNewForced(const StoreImage &image) {
    return static_cast<uint32_t>(
        std::count_if(std::begin(image.slots), std::end(image.slots), [](const CaMsgInfo_t &s) {
            return s.m_bStatus == CCAMSG_STATUS_NEW && isForcedKind(s.m_wMsgType);
        }));
}

const CaMsgInfo_t *findByIndex(const StoreImage &image, uint32_t index) {
    return slotOfIndex(image, index);
}

const CaMsgInfo_t *nextNewMessage(const StoreImage &image, uint32_t messageClass) {
    return oldest(
        std::begin(image.slots), std::end(image.slots),
        [messageClass](const CaMsgInfo_t &slot) {
            return slot.m_bStatus == CCAMSG_STATUS_NEW && inClass(slot, messageClass);
        },
        [](const CaMsgInfo_t &slot) { return slot.m_bIndex; });
}

// Returns true when the CRC was new and has been entered, false when the list already holds it.
bool recordCrc(StoreImage &image, uint16_t crc) {
    auto *begin = std::begin(image.crcs);
    auto *end = std::end(image.crcs);
    if (std::any_of(begin, end, [crc](const CaMsgCrcEntry_t &entry) {
            return isUsed(entry) && entry.m_wCrc == crc;
        })) {
        return false;
    }
    // Entries become free only all together in eraseCrcs, so the list fills from the front and the
    // position of the first free entry is also the next age order.
    auto *free = std::find_if_not(begin, end, isUsed);
    if (free != end) {
        *free = CaMsgCrcEntry_t{static_cast<uint8_t>(free - begin), 0, crc};
        return true;
    }
    CaMsgCrcEntry_t *replaced =
        oldest(begin, end, isUsed, [](const CaMsgCrcEntry_t &entry) { return entry.m_bOrder; });
    // With three entries of orders 0, 1, 2 the first is reused and the orders become 2, 0, 1. The
    // reused entry is overwritten after the loop, which still compares with its old order.
    for (auto *entry = begin; entry != end; ++entry) {
        if (entry->m_bOrder > replaced->m_bOrder) {
            --entry->m_bOrder;
        }
    }
    *replaced = CaMsgCrcEntry_t{kLastCrcOrder, 0, crc};
    return true;
}

void eraseCrcs(StoreImage &image) {
    for (CaMsgCrcEntry_t &entry : image.crcs) {
        entry = CaMsgCrcEntry_t{CCAMSG_CRC_FREE, 0, 0};
    }
}

// The message must carry the status new or read, or its slot still counts as empty. Its own index
// is ignored. False means that a stored message has the same CRC; the CRC list is not consulted.
bool storeMessage(StoreImage &image, const CaMsgInfo_t &message) {
    auto *begin = std::begin(image.slots);
    auto *end = std::end(image.slots);
    if (std::any_of(begin, end, [&message](const CaMsgInfo_t &slot) {
            return isStored(slot) && slot.m_wCrcValue == message.m_wCrcValue;
        })) {
        return false;
    }
    const uint32_t stored = countStored(image);
    auto *empty = std::find_if_not(begin, end, isStored);
    if (empty != end) {
        *empty = message;
        // The indexes in use run from 0 to stored - 1, so the count is the next one. It is taken
        // before the copy, which would already count the new message.
        empty->m_bIndex = static_cast<uint8_t>(stored);
        return true;
    }
    // The oldest message gives way whether or not it has been read, and whatever its class.
    CaMsgInfo_t *replaced =
        oldest(begin, end, isStored, [](const CaMsgInfo_t &slot) { return slot.m_bIndex; });
    const uint8_t replacedIndex = replaced->m_bIndex;
    for (auto *slot = begin; slot != end; ++slot) {
        if (slot->m_bIndex > replacedIndex) {
            --slot->m_bIndex;
        }
    }
    *replaced = message;
    // Set after the copy, which brings along the index of the incoming message.
    replaced->m_bIndex = kLastMessageIndex;
    return true;
}

// Returns false when the index is unknown or the message was already read, so true means that the
// image changed. The age index stays the same.
bool markRead(StoreImage &image, uint32_t index) {
    for (CaMsgInfo_t &slot : image.slots) {
        if (slot.m_bStatus == CCAMSG_STATUS_NEW && slot.m_bIndex == index) {
            slot.m_bStatus = CCAMSG_STATUS_READ;
            return true;
        }
    }
    return false;
}

bool eraseMessage(StoreImage &image, uint32_t index) {
    CaMsgInfo_t *erased = slotOfIndex(image, index);
    if (erased == nullptr) {
        return false;
    }
    std::memset(erased, 0, sizeof(*erased));
    // Closes the gap: after erasing index 1 from 0, 1, 2, 3 the rest are 0, 1, 2. Without this the
    // next storeMessage would give out an index still in use. Handles above the erased one are
    // stale afterwards.
    for (CaMsgInfo_t &slot : image.slots) {
        if (isStored(slot) && slot.m_bIndex > index) {
            --slot.m_bIndex;
        }
    }
    return true;
}

// Leaves the CRC list alone, so recordCrc still recognises the messages erased here.
void eraseMessages(StoreImage &image) {
    std::memset(image.slots, 0, sizeof(image.slots));
}

} // namespace tavello::ccamsg
