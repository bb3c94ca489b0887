/*
 * Hooks a trace callback into new SQLite connections through the auto-extension list and gathers
 * statement texts in one mutex-guarded list. That list is shared by the whole process, so creating
 * another SqlTrace empties it.
 */
#include "sql_trace.h"

#include <sqlite3.h>

#include <mutex>

namespace tavello::test {

namespace {

std::mutex traceMutex;
std::vector<std::string> traced;

int onTrace(unsigned type, void *, void *, void *text) {
    if (type == SQLITE_TRACE_STMT && text != nullptr) {
        const std::lock_guard<std::mutex> guard(traceMutex);
        traced.emplace_back(static_cast<const char *>(text));
    }
    return 0;
}

int traceConnection(sqlite3 *db, char **, const sqlite3_api_routines *) {
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, onTrace, nullptr);
    return SQLITE_OK;
}

using AutoExtension = void (*)(void);

AutoExtension traceEntry() {
    // SQLite takes the entry point as a plain function pointer but calls it with traceConnection's
    // three arguments. Cancelling needs the same pointer.
    return reinterpret_cast<AutoExtension>(traceConnection);
}

} // namespace

SqlTrace::SqlTrace() {
    clear();
    sqlite3_auto_extension(traceEntry());
}

SqlTrace::~SqlTrace() {
    sqlite3_cancel_auto_extension(traceEntry());
}

std::vector<std::string> SqlTrace::statements() const {
    const std::lock_guard<std::mutex> guard(traceMutex);
    return traced;
}

void SqlTrace::clear() {
    const std::lock_guard<std::mutex> guard(traceMutex);
    traced.clear();
}

} // namespace tavello::test
