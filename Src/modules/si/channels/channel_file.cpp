// The channel-list file: the coding of its items, saving the original list
// to "channellist.txt" and replacing the list from the file.
#include "channel_file.h"

#include "channel_file_check.h"
#include "channel_store.h"
#include "epg_service_row.h"
#include "file_replace.h"
#include "osal.h"
#include "runtime/sm_datadir.h"
#include "runtime/sm_heap.h"
#include "runtime/sm_stored_file.h"
#include "runtime/sm_trace.h"
#include "runtime/sm_utf8.h"
#include "si/channel_list.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace tavello::channel;

namespace {

constexpr uint32_t kRecordBytes = sizeof(dvb_service_t);

// The integers of the file are 32-bit little-endian.
uint32_t readU32LE(const uint8_t *in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
           static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

void writeU32LE(uint8_t *out, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

constexpr size_t kPathMaxBytes = 1023; // without the terminating zero
constexpr size_t kPathMaxUnits = 1024; // UTF-16 units with the terminator
constexpr uint32_t kFolderLengthMask = 0xFFFF;

struct FilePath {
    std::string utf8;
    uint16_t utf16[kPathMaxUnits];
};

// The folder text followed by the file name, checked like the conversion
// to UTF-16 that opens it: malformed UTF-8 or a path over 1023 bytes fails.
bool buildPath(const char *folder, uint32_t folderLength, FilePath *path) {
    path->utf8.assign(folder, folderLength & kFolderLengthMask);
    path->utf8 += CHANNEL_FILE_NAME;
    std::memset(path->utf16, 0, sizeof(path->utf16));
    if (path->utf8.size() > kPathMaxBytes || path->utf8.find('\0') != std::string::npos) {
        return false;
    }
    auto *out = reinterpret_cast<uint8_t *>(path->utf16);
    return SM_Utf8ToUtf16(path->utf8.c_str(), out, sizeof(path->utf16) - sizeof(uint16_t)) > 0;
}

// The file image of the original list, built under the list lock: header
// and one service item per node, in list order. Null when no memory.
uint8_t *buildImage(size_t *size) {
    ListAccess access;
    ServiceNode *first = *access.head(SER_LIST_ORIGINAL);
    size_t count = 0;
    for (ServiceNode *node = first; node != nullptr; node = node->next) {
        ++count;
    }
    const auto payload = static_cast<uint32_t>(count * CHANNEL_ITEM_SERVICE_BYTES);
    *size = CHANNEL_FILE_HEADER_BYTES + payload;
    auto *image = static_cast<uint8_t *>(SM_Malloc(*size));
    if (image == nullptr) {
        return nullptr;
    }
    std::memset(image, 0, *size);
    writeU32LE(image, CHANNEL_FILE_FORMAT);
    writeU32LE(image + 4, payload);
    uint8_t *item = image + CHANNEL_FILE_HEADER_BYTES;
    for (ServiceNode *node = first; node != nullptr; node = node->next) {
        item += CHANNEL_SaveServiceInfoToBuff(&node->service, item, CHANNEL_ITEM_SERVICE_BYTES);
    }
    return image;
}

// Builds the new list from the items, writing the row of every valid
// service into the guide database on the way (no lock is held: the list is
// not shared yet). Null with *failed set when a node cannot be allocated.
ServiceNode *buildList(const uint8_t *payload, size_t size, bool *failed) {
    ServiceNode *first = nullptr;
    size_t offset = 0;
    *failed = false;
    while (offset < size) {
        dvb_service_t service{};
        const uint32_t consumed = CHANNEL_GetServiceInfoFromBuff(
            &service, payload + offset, static_cast<uint32_t>(size - offset));
        if (consumed == 0) {
            break;
        }
        offset += consumed;
        if (mergeService(&first, service) != 0) {
            *failed = true;
            freeNodes(first);
            return nullptr;
        }
        if (service.m_bIsVaild == 1) {
            EPG_UpdateSdtServiceInfo(&service, 0);
        }
    }
    return first;
}

// Other tasks see either the old list or the complete new one.
void replaceOriginalList(ServiceNode *first) {
    ServiceNode *old = nullptr;
    {
        ListAccess access;
        old = *access.head(SER_LIST_ORIGINAL);
        *access.head(SER_LIST_ORIGINAL) = first;
    }
    freeNodes(old);
}

// Replaces the original list with the services of a readable file image;
// a file without services empties the list only when asked to.
int loadImage(const std::vector<uint8_t> &bytes, bool emptyFileEmptiesList) {
    const uint32_t claimed = readU32LE(bytes.data() + 4);
    if (claimed == 0) {
        if (emptyFileEmptiesList) {
            replaceOriginalList(nullptr);
        }
        return 0;
    }
    bool failed = false;
    ServiceNode *first = buildList(bytes.data() + CHANNEL_FILE_HEADER_BYTES, claimed, &failed);
    if (failed) {
        sm_trace_l4(TRACE_MOD_CHANNEL,
                    "CHANNEL_GetAllServiceInfoFromFile()- fail to SM_Malloc( memory. \r\n");
        return -1;
    }
    replaceOriginalList(first);
    return 0;
}

// The file's path from the caller's folder; false after the line of the
// operation (the save names itself "CHANNEL_SaveAllServiceInfoToFile" in
// its argument check).
bool pathFromFolder(const char *checkName, const char *function, const char *folder,
                    uint32_t folderLength, FilePath *path) {
    if (folder == nullptr || (folderLength & kFolderLengthMask) == 0) {
        sm_trace_l4(TRACE_MOD_CHANNEL, "%s()- invalid parameters. \r\n", checkName);
        return false;
    }
    if (!buildPath(folder, folderLength, path)) {
        sm_trace_l4(TRACE_MOD_CHANNEL, "%s()- fail to get file directory and file name\r\n",
                    function);
        return false;
    }
    return true;
}

// A file in the way of a save that is no whole list (a cut or damaged
// save, or anything else) is the last of the user's list there: it goes to
// a dated name beside the new file, never under it. False when it is in
// the way and cannot be moved.
bool keepDamagedFileAside(const FilePath &path) {
    std::vector<uint8_t> bytes;
    if (!readListFile(path.utf16, &bytes)) {
        return true; // no file in the way
    }
    const ListFileCheck check = checkListImage(bytes.data(), bytes.size());
    if (check.readable) {
        return true;
    }
    char keptAs[kPathMaxBytes + 64];
    if (SM_MoveDamagedFileAside(path.utf8.c_str(), keptAs, sizeof(keptAs)) == 0) {
        SM_ReportStoredFile("channel list %s is damaged (%s) and cannot be kept aside; not saved "
                            "over it",
                            path.utf8.c_str(), check.damage.c_str());
        return false;
    }
    SM_ReportStoredFile("channel list %s is damaged (%s); kept as %s, the new list takes its place",
                        path.utf8.c_str(), check.damage.c_str(), keptAs);
    return true;
}

// The loaders of the file: a file that cannot be opened, or is damaged,
// changes nothing; a damaged one is reported and left as it is.
int loadListFile(const char *function, const char *folder, uint32_t folderLength,
                 bool emptyFileEmptiesList) {
    FilePath path;
    if (!pathFromFolder(function, function, folder, folderLength, &path)) {
        return -1;
    }
    std::vector<uint8_t> bytes;
    if (!readListFile(path.utf16, &bytes)) {
        sm_trace_l4(TRACE_MOD_CHANNEL, "%s()- invalid parameters. \r\n", function);
        SM_ReportStoredFile("channel list %s cannot be read; the list in use stays",
                            path.utf8.c_str());
        return -1;
    }
    const ListFileCheck check = checkListImage(bytes.data(), bytes.size());
    if (!check.readable) {
        sm_trace_l4(TRACE_MOD_CHANNEL, "%s()- not a channel list file. \r\n", function);
        SM_ReportStoredFile("channel list %s is damaged (%s); the list in use stays",
                            path.utf8.c_str(), check.damage.c_str());
        return -1;
    }
    return loadImage(bytes, emptyFileEmptiesList);
}

} // namespace

extern "C" {

uint32_t CHANNEL_GetServiceInfoLen(const dvb_service_t *service) {
    return service == nullptr ? 0 : kRecordBytes;
}

uint32_t CHANNEL_SaveServiceInfoToBuff(const dvb_service_t *service, uint8_t *out, uint32_t room) {
    if (service == nullptr || out == nullptr || room < CHANNEL_ITEM_SERVICE_BYTES) {
        return 0;
    }
    writeU32LE(out, CHANNEL_ITEM_SERVICE);
    writeU32LE(out + 4, kRecordBytes);
    std::memcpy(out + CHANNEL_ITEM_HEADER_BYTES, service, kRecordBytes);
    return CHANNEL_ITEM_SERVICE_BYTES;
}

// An item that does not lie wholly inside the remaining bytes ends the
// reading: its data would be a cut record, and whatever follows its header
// is no item header. A service item shorter than a record leaves the record
// zero; a longer one gives its first 288 bytes and the next item is looked
// for right after them.
uint32_t CHANNEL_GetServiceInfoFromBuff(dvb_service_t *service, const uint8_t *in,
                                        uint32_t remaining) {
    if (service == nullptr || in == nullptr || remaining <= CHANNEL_ITEM_HEADER_BYTES) {
        return 0;
    }
    const uint32_t tag = readU32LE(in);
    const uint64_t itemBytes = uint64_t{CHANNEL_ITEM_HEADER_BYTES} + readU32LE(in + 4);
    if (itemBytes > remaining) {
        return 0;
    }
    if (tag == CHANNEL_ITEM_SERVICE && itemBytes >= CHANNEL_ITEM_SERVICE_BYTES) {
        std::memcpy(service, in + CHANNEL_ITEM_HEADER_BYTES, kRecordBytes);
        return CHANNEL_ITEM_SERVICE_BYTES;
    }
    return static_cast<uint32_t>(itemBytes);
}

int CHANNEL_SaveServiceInfoToFile(const char *folder, uint32_t folderLength) {
    FilePath path;
    if (!pathFromFolder("CHANNEL_SaveAllServiceInfoToFile", __func__, folder, folderLength,
                        &path)) {
        return -1;
    }
    if (!keepDamagedFileAside(path)) {
        return -1;
    }
    size_t size = 0;
    uint8_t *image = buildImage(&size);
    if (image == nullptr) {
        sm_trace_l4(TRACE_MOD_CHANNEL,
                    "CHANNEL_SaveServiceInfoToFile()- fail to SM_Malloc( memory. \r\n");
        return -1;
    }
    const bool written = tavello::si::replaceFileContents(path.utf8, image, size);
    SM_Free(image);
    if (!written) {
        sm_trace_l4(TRACE_MOD_CHANNEL, "CHANNEL_SaveServiceInfoToFile()- fail to write %s\r\n",
                    path.utf8.c_str());
        SM_ReportStoredFile("channel list %s could not be saved; the file keeps the list saved "
                            "before",
                            path.utf8.c_str());
        return -1;
    }
    return 0;
}

int CHANNEL_GetAllServiceInfoFromFile(const char *folder, uint32_t folderLength) {
    return loadListFile(__func__, folder, folderLength, false);
}

int CHANNEL_LoadChosenServiceInfoFile(const char *folder, uint32_t folderLength) {
    return loadListFile("CHANNEL_GetAllServiceInfoFromFile", folder, folderLength, true);
}

int CHANNEL_CheckServiceInfoFile(const char *folder, uint32_t folderLength, char *damage,
                                 uint32_t room) {
    FilePath path;
    std::vector<uint8_t> bytes;
    ListFileCheck check;
    if (!pathFromFolder(__func__, __func__, folder, folderLength, &path)) {
        check.damage = "no path";
    } else if (!readListFile(path.utf16, &bytes)) {
        check.damage = "no " CHANNEL_FILE_NAME;
    } else {
        check = checkListImage(bytes.data(), bytes.size());
    }
    if (damage != nullptr && room != 0) {
        std::snprintf(damage, room, "%s", check.damage.c_str());
    }
    return check.readable ? 0 : -1;
}

int CHANNEL_EraseAllServiceInfoFromFile(void) {
    uint16_t path[SM_DATA_PATH_MAX];
    if (SM_GetDataFilePath(CHANNEL_FILE_NAME, path, sizeof(path)) == 0) {
        return -1;
    }
    FILE *file = OSAL_FOpenW(path, "w");
    if (file == nullptr) {
        return -1;
    }
    std::fclose(file);
    return 0;
}

} // extern "C"
