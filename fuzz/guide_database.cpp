// The guide database read back from a damaged file: the input is the whole
// "TavelloTVTS.db". Every guide query opens it through DB_Open and reads
// what it can, whatever the bytes; the check at start then either keeps the
// file or puts it aside, and after the tables are created the file passes
// quick_check.
#include "epg_tasks.h"
#include "scratch_folder.h"
#include "si/epg_ingest.h"
#include "si/epg_query.h"
#include "stick/db/db_check.h"
#include "stick/db/db_connection.h"
#include "stick/db/db_create.h"
#include "stick/db/db_datadir.h"

#include <cstdlib>
#include <string>

namespace {

using tavello::fuzz::PutOnlyFile;
using tavello::fuzz::ScratchFolder;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void queryEverything() {
    DB_FieldPair every{"*", "*", 0};
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 1, &every};
    for (uint32_t table : {EPG_TABLE_PRESENT_FOLLOWING, EPG_TABLE_SCHEDULE}) {
        for (uint32_t mask = 0x01; mask <= 0x80; mask <<= 1) {
            const EPG_EventQuery query{table, mask, 0, &condition};
            EPG_OutputEvent output{};
            EPG_QueryEvents(&query, &output);
            EPG_FreeOutputEvent(&output);
        }
    }
    const EPG_ServiceQuery services{EPG_SERVICE_RESULT_ROWS, 0, &condition};
    EPG_OutputService output{};
    EPG_QueryServices(&services, &output);
    EPG_FreeOutputService(&output);
}

bool passesQuickCheck(const std::string &path) {
    sqlite3 *db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        ok = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &statement, nullptr) == SQLITE_OK &&
             sqlite3_step(statement) == SQLITE_ROW &&
             std::string(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))) == "ok";
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 1 << 20) {
        return 0;
    }
    static const std::string &directory = []() -> const std::string & {
        DB_SetBusyTimeout(0);
        EPG_SetInitialised(1);
        return ScratchFolder();
    }();
    DB_SetDataDirectory(directory.c_str());
    PutOnlyFile(DB_FILE_NAME, data, size);
    queryEverything();
    if (DB_SetAsideDamagedFile() < 0) {
        std::abort();
    }
    if (DB_CreateAllTables() == 0) {
        require(passesQuickCheck(directory + DB_FILE_NAME));
    }
    return 0;
}
