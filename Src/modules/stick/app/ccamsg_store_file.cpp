/*
 * Keeps the message store file consistent by working on whole images. updateStore and readStore
 * take the store lock, load and check the image, run the caller's function on it in memory and,
 * for a change, write the result to the temporary file and rename it over the store. initStoreFile
 * comes first at start: it sorts what it finds into missing, damaged or usable and creates a fresh
 * store where needed. The helpers in the unnamed namespace take no lock themselves, so they rely
 * on these three functions holding it.
 */
#include "ccamsg_store_file.h"

#include "runtime/sm_datadir.h"
#include "runtime/sm_stored_file.h"
#include "runtime/sm_trace.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <unistd.h>

namespace tavello::ccamsg {

namespace {

constexpr char kStoreName[] = "ccamsg.bin";
constexpr char kTemporaryName[] = "ccamsg.bin.tmp";

std::mutex g_storeLock;

// The array reference keeps the buffer's size in the type, so sizeof(path) is the full capacity
// and not the size of a pointer.
bool dataFilePath(const char *name, const char *operation, char (&path)[SM_DATA_PATH_MAX]) {
    if (SM_GetDataFilePathUtf8(name, path, sizeof(path)) != 1) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s fail to get file directory and file name\r\n", operation);
        return false;
    }
    return true;
}

bool _msgFile_read(StoreImage &image) {
    char path[SM_DATA_PATH_MAX];
    if (!dataFilePath(kStoreName, "_msgFile_read", path)) {
        return false;
    }
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s fail to open file:%s\r\n", "_msgFile_read", path);
        return false;
    }
    // The image is read as one element of 8352 bytes, so a shorter file yields 0 elements and
    // counts as a failed read.
    const bool read = std::fread(&image, sizeof(image), 1, file) == 1;
    std::fclose(file);
    // A store damaged while the program runs is not worked on; the next
    // start replaces it.
    if (read && storeDamage(image) != nullptr) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s damaged store:%s\r\n", "_msgFile_read", path);
        return false;
    }
    return read;
}

bool writeAndSync(FILE *file, const StoreImage &image) {
    // The order matters: fwrite may leave bytes in the stdio buffer, fflush passes them to the
    // kernel, and fsync waits until they are on the storage. The first failure ends the chain.
    return std::fwrite(&image, sizeof(image), 1, file) == 1 && std::fflush(file) == 0 &&
           fsync(fileno(file)) == 0;
}

// The new image goes to the temporary file first; only a complete, flushed
// copy replaces the store.
bool _msgFile_write(const StoreImage &image) {
    char path[SM_DATA_PATH_MAX];
    char temporary[SM_DATA_PATH_MAX];
    if (!dataFilePath(kStoreName, "_msgFile_write", path) ||
        !dataFilePath(kTemporaryName, "_msgFile_write", temporary)) {
        return false;
    }
    FILE *file = std::fopen(temporary, "wb");
    if (file == nullptr) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s fail to open file:%s\r\n", "_msgFile_write", temporary);
        return false;
    }
    const bool written = writeAndSync(file, image);
    // Closed in a statement of its own, so that the file is also closed after a failed write; an
    // error reported by the close keeps the copy from being renamed.
    const bool closed = std::fclose(file) == 0;
    if (written && closed && std::rename(temporary, path) == 0) {
        return true;
    }
    sm_trace_l4(TRACE_MOD_CAMSG, "%s fail to write file:%s\r\n", "_msgFile_write", path);
    std::remove(temporary);
    return false;
}

enum class StoreFound { Missing, Damaged, Usable };

// What a store found at start is; why it is damaged in damage.
StoreFound findStore(const char *path, std::string *damage) {
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return StoreFound::Missing;
    }
    // Checked before reading, because fread takes just the first 8352 bytes and would accept a
    // longer file, say one of 8353 bytes, as complete.
    if (size != CCAMSG_FILE_SIZE) {
        *damage = std::to_string(size) + " bytes instead of " + std::to_string(CCAMSG_FILE_SIZE);
        return StoreFound::Damaged;
    }
    StoreImage image;
    FILE *file = std::fopen(path, "rb");
    const bool read = file != nullptr && std::fread(&image, sizeof(image), 1, file) == 1;
    if (file != nullptr) {
        std::fclose(file);
    }
    // storeDamage looks at the image only after a full read; otherwise its bytes were never set.
    const char *found = read ? storeDamage(image) : "it cannot be read";
    if (found != nullptr) {
        *damage = found;
        return StoreFound::Damaged;
    }
    return StoreFound::Usable;
}

// A damaged store is kept beside the fresh one under a dated name: none of
// its intact slots is lost.
bool moveDamagedStore(const char *path, const std::string &damage) {
    char moved[SM_DATA_PATH_MAX];
    if (SM_MoveDamagedFileAside(path, moved, sizeof(moved)) != 1) {
        SM_ReportStoredFile("CA message store %s is damaged (%s) and cannot be moved aside; "
                            "it is left as it is and no messages are stored",
                            path, damage.c_str());
        return false;
    }
    SM_ReportStoredFile("CA message store %s is damaged (%s); kept as %s, a fresh store is "
                        "started",
                        path, damage.c_str(), moved);
    return true;
}

int createStore(const char *path) {
    if (!_msgFile_write(freshStoreImage())) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s big error!create file:%s failed\r\n", "CCAMsg_File_Init",
                    path);
        return -1;
    }
    return 0;
}

} // namespace

// The change runs with the store lock held, and std::mutex is not recursive, so it must not call
// updateStore, readStore or anything built on them.
int updateStore(const std::function<StoreChange(StoreImage &)> &change) {
    std::lock_guard<std::mutex> guard(g_storeLock);
    StoreImage image;
    if (!_msgFile_read(image)) {
        return -1;
    }
    // Only Changed touches the file. Unchanged succeeds without a write, and Refused leaves the
    // loop of read and write with -1, dropping whatever was done to the image in memory.
    switch (change(image)) {
    case StoreChange::Unchanged:
        return 0;
    case StoreChange::Changed:
        return _msgFile_write(image) ? 0 : -1;
    case StoreChange::Refused:
        break;
    }
    return -1;
}

int readStore(const std::function<void(const StoreImage &)> &look) {
    std::lock_guard<std::mutex> guard(g_storeLock);
    StoreImage image;
    if (!_msgFile_read(image)) {
        return -1;
    }
    look(image);
    return 0;
}

int initStoreFile(bool *newNormal) {
    std::lock_guard<std::mutex> guard(g_storeLock);
    *newNormal = false;
    char path[SM_DATA_PATH_MAX];
    if (!dataFilePath(kStoreName, "CCAMsg_File_Init", path)) {
        return -1;
    }
    std::string damage;
    switch (findStore(path, &damage)) {
    case StoreFound::Missing:
        sm_trace_l4(TRACE_MOD_CAMSG, "%s first use, create msgfile:%s. \r\n", "CCAMsg_File_Init",
                    path);
        return createStore(path);
    case StoreFound::Damaged:
        // The move has to succeed first: createStore ends in a rename over the same path and would
        // otherwise destroy the damaged file that is to be kept.
        return moveDamagedStore(path, damage) ? createStore(path) : -1;
    case StoreFound::Usable:
        break;
    }
    // findStore returns only its verdict, so the image is read again here to look for unread mail.
    StoreImage image;
    if (_msgFile_read(image)) {
        *newNormal = hasNewNormalMessage(image);
    }
    return 0;
}

} // namespace tavello::ccamsg
