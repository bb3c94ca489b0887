#include "ccamsg_store_file.h"

#include "runtime/sm_datadir.h"
#include "runtime/sm_trace.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <unistd.h>

namespace tavello::ccamsg {

namespace {

constexpr char kStoreName[] = "ccamsg.bin";
constexpr char kTemporaryName[] = "ccamsg.bin.tmp";

std::mutex g_storeLock;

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
    const bool read = std::fread(&image, sizeof(image), 1, file) == 1;
    std::fclose(file);
    return read;
}

bool writeAndSync(FILE *file, const StoreImage &image) {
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
    const bool closed = std::fclose(file) == 0;
    if (written && closed && std::rename(temporary, path) == 0) {
        return true;
    }
    sm_trace_l4(TRACE_MOD_CAMSG, "%s fail to write file:%s\r\n", "_msgFile_write", path);
    std::remove(temporary);
    return false;
}

enum class StoreFound { Missing, WrongSize, Usable, NoPath };

StoreFound findStore() {
    char path[SM_DATA_PATH_MAX];
    if (!dataFilePath(kStoreName, "CCAMsg_File_Init", path)) {
        return StoreFound::NoPath;
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(path, error);
    if (error) {
        return StoreFound::Missing;
    }
    return size == CCAMSG_FILE_SIZE ? StoreFound::Usable : StoreFound::WrongSize;
}

int createStore(StoreFound found) {
    char path[SM_DATA_PATH_MAX];
    dataFilePath(kStoreName, "CCAMsg_File_Init", path);
    if (found == StoreFound::Missing) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s first use, create msgfile:%s. \r\n", "CCAMsg_File_Init",
                    path);
    } else {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s store of a wrong size replaced:%s. \r\n",
                    "CCAMsg_File_Init", path);
    }
    if (!_msgFile_write(freshStoreImage())) {
        sm_trace_l4(TRACE_MOD_CAMSG, "%s big error!create file:%s failed\r\n", "CCAMsg_File_Init",
                    path);
        return -1;
    }
    return 0;
}

} // namespace

int updateStore(const std::function<StoreChange(StoreImage &)> &change) {
    std::lock_guard<std::mutex> guard(g_storeLock);
    StoreImage image;
    if (!_msgFile_read(image)) {
        return -1;
    }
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
    const StoreFound found = findStore();
    if (found == StoreFound::NoPath) {
        return -1;
    }
    if (found != StoreFound::Usable) {
        return createStore(found);
    }
    StoreImage image;
    if (_msgFile_read(image)) {
        *newNormal = hasNewNormalMessage(image);
    }
    return 0;
}

} // namespace tavello::ccamsg
