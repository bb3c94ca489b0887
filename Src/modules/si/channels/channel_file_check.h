// Whether a "channellist.txt" can be read as it stands: the header names a
// channel list, the file holds every byte the header claims, and the items
// lie one after the other up to the payload's end. A file that fails is
// damaged and is never loaded in part.
#ifndef TAVELLO_SI_CHANNEL_FILE_CHECK_H
#define TAVELLO_SI_CHANNEL_FILE_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tavello::channel {

struct ListFileCheck {
    bool readable = false;
    // Why it is not, in words for the user ("cut short: holds 2 of 6
    // services").
    std::string damage;
};

ListFileCheck checkListImage(const uint8_t *bytes, size_t size);

// The whole file; false when it cannot be opened or read.
bool readListFile(const uint16_t *utf16Path, std::vector<uint8_t> *bytes);

} // namespace tavello::channel

#endif
