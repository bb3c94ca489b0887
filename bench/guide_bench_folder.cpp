/*
 * Gives the process one temporary database folder, made on first use and deleted at exit.
 * Resetting the file fetches the folder first, so the directory is set before the tables are
 * created.
 */
#include "guide_bench_folder.h"

#include "stick/db/db_connection.h"
#include "stick/db/db_create.h"
#include "stick/db/db_datadir.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace tavello::bench {

namespace fs = std::filesystem;

namespace {

std::string &baseFolder() {
    static std::string base;
    return base;
}

std::string makeFolder() {
    std::string pattern = (fs::temp_directory_path() / "tavello-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot create " + pattern);
    }
    baseFolder() = pattern;
    // The handler cannot capture, so it reads a static; the assignment above constructed that
    // first, so it outlives the handler.
    std::atexit([] { fs::remove_all(baseFolder()); });
    const fs::path database = fs::path(pattern) / "SqliteDateBase";
    fs::create_directory(database);
    // freshGuideFile appends the file name directly, hence the slash.
    return database.string() + "/";
}

} // namespace

const std::string &guideBenchFolder() {
    // The database layer keeps the text by reference: it lives until exit.
    static const std::string folder = makeFolder();
    static const int installed = DB_SetDataDirectory(folder.c_str());
    (void)installed;
    return folder;
}

void freshGuideFile() {
    const std::string file = guideBenchFolder() + DB_FILE_NAME;
    for (const char *suffix : {"", "-wal", "-shm"}) {
        // A missing file is no error: remove just returns false.
        fs::remove(file + suffix);
    }
    if (DB_CreateAllTables() != 0) {
        throw std::runtime_error("cannot create the guide tables in " + file);
    }
}

} // namespace tavello::bench
