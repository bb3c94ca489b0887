/*
 * Judges a channel-list image held in memory and reads such a file from disk. checkListImage tests
 * the size, the format tag and the claimed length in that order, so no read goes past the bytes
 * held, then walks the items. The walk uses the item decoder itself, so an item is whole here
 * exactly when the decoder accepts it. The first failure ends the check and becomes the damage
 * text.
 */
#include "channel_file_check.h"

#include "channel_file.h"
#include "osal.h"

#include <cstdio>

namespace tavello::channel {

namespace {

uint32_t readU32LE(const uint8_t *in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

struct ItemWalk {
    size_t end = 0;      // where the last whole item ends
    size_t services = 0; // service items among them
};

ItemWalk walkItems(const uint8_t *payload, size_t size) {
    ItemWalk walk;
    while (walk.end < size) {
        dvb_service_t service{};
        const uint32_t consumed = CHANNEL_GetServiceInfoFromBuff(
            &service, payload + walk.end, static_cast<uint32_t>(size - walk.end));
        if (consumed == 0) {
            break;
        }
        if (readU32LE(payload + walk.end) == CHANNEL_ITEM_SERVICE) {
            ++walk.services;
        }
        walk.end += consumed;
    }
    return walk;
}

ListFileCheck damaged(std::string why) {
    return ListFileCheck{false, std::move(why)};
}

} // namespace

ListFileCheck checkListImage(const uint8_t *bytes, size_t size) {
    if (size == 0) {
        return damaged("empty");
    }
    if (size < CHANNEL_FILE_HEADER_BYTES) {
        return damaged("shorter than its header");
    }
    if (readU32LE(bytes) != CHANNEL_FILE_FORMAT) {
        return damaged("not a channel list");
    }
    const uint64_t claimed = readU32LE(bytes + 4);
    const size_t held = size - CHANNEL_FILE_HEADER_BYTES;
    const uint8_t *payload = bytes + CHANNEL_FILE_HEADER_BYTES;
    // The walk over what is held serves only the message. A header claiming 1776 bytes with 700
    // held gives two whole items (592 bytes) and a cut third: "holds 2 of 6 services", 6 being
    // 1776 / 296.
    if (claimed > held) {
        const ItemWalk walk = walkItems(payload, held);
        return damaged("cut short: holds " + std::to_string(walk.services) + " of " +
                       std::to_string(claimed / CHANNEL_ITEM_SERVICE_BYTES) + " services");
    }
    // Bytes after the claimed payload are ignored, and a claimed length of 0 passes as a list
    // without services.
    const ItemWalk walk = walkItems(payload, static_cast<size_t>(claimed));
    if (walk.end != claimed) {
        // The position counts from the start of the file: a broken second item after one service
        // is at byte 8 + 296 = 304.
        return damaged("a broken item at byte " +
                       std::to_string(CHANNEL_FILE_HEADER_BYTES + walk.end));
    }
    return ListFileCheck{true, {}};
}

bool readListFile(const uint16_t *utf16Path, std::vector<uint8_t> *bytes) {
    FILE *file = OSAL_FOpenW(utf16Path, "rb");
    if (file == nullptr) {
        return false;
    }
    bytes->clear();
    uint8_t chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0) {
        bytes->insert(bytes->end(), chunk, chunk + got);
    }
    // fread returns 0 at the end of the file and on an error alike, so the stream has to be asked
    // before it is closed. After a failure the vector keeps the part read so far.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

} // namespace tavello::channel
