// The one place that reports stored files the receiver could not use, and
// keeps a damaged file under a dated name beside its fresh replacement.
#include "runtime/sm_stored_file.h"

#include "osal.h"
#include "runtime/sm_trace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <sys/stat.h>

namespace {

// Turns a stored-file problem into one line for the trace and the registered callback, and renames
// damaged files out of the way. The callback and its context change together under one mutex,
// which stays held during the call. A callback must therefore not report or register itself again,
// since std::mutex is not recursive.
constexpr int32_t kReportLevel = 4;
constexpr size_t kReportMax = 2048;
constexpr int kMaxSameSecondCopies = 100;

struct Notice {
    std::mutex lock;
    SM_StoredFileNotice_t callback = nullptr;
    void *context = nullptr;
};

// Allocated once and never deleted, so threads still running at process exit can use it.
Notice &notice() {
    static Notice &instance = *new Notice;
    return instance;
}

std::string datedName(const char *path) {
    OSAL_LocalTime now{};
    OSAL_GetLocalTime(&now);
    char stamp[40];
    std::snprintf(stamp, sizeof(stamp), ".damaged-%04d-%02d-%02d_%02d-%02d-%02d", now.year,
                  now.month, now.day, now.hour, now.minute, now.second);
    return std::string(path) + stamp;
}

bool exists(const std::string &path) {
    // lstat does not follow links, so a dangling symbolic link also counts as a taken name.
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

} // namespace

extern "C" {

void SM_SetStoredFileNoticeCallback(SM_StoredFileNotice_t callback, void *context) {
    Notice &target = notice();
    std::lock_guard<std::mutex> guard(target.lock);
    target.callback = callback;
    target.context = context;
}

void SM_ReportStoredFile(const char *format, ...) {
    char line[kReportMax];
    va_list args;
    va_start(args, format);
    // Longer text is cut to 2047 characters plus the terminator.
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    sm_trace_print(TRACE_MOD_STORED_FILE, kReportLevel, "%s\r\n", line);
    Notice &target = notice();
    std::lock_guard<std::mutex> guard(target.lock);
    if (target.callback != nullptr) {
        target.callback(line, target.context);
    }
}

int SM_MoveDamagedFileAside(const char *path, char *movedTo, uint32_t room) {
    if (path == nullptr || movedTo == nullptr || room == 0) {
        return 0;
    }
    const std::string dated = datedName(path);
    std::string target = dated;
    // Tries the plain dated name, then "-2" up to "-100".
    for (int copy = 2; exists(target) && copy <= kMaxSameSecondCopies; ++copy) {
        target = dated + "-" + std::to_string(copy);
    }
    // The last name tried is still unchecked here, and rename would replace an existing file. The
    // length is tested before renaming, so a file is not moved to a path that movedTo cannot hold.
    if (exists(target) || target.size() >= room || std::rename(path, target.c_str()) != 0) {
        return 0;
    }
    std::snprintf(movedTo, room, "%s", target.c_str());
    return 1;
}

} // extern "C"
