/*
 * Runs a test's SQL on a second SQLite connection to the guide database, open for the life of the
 * object: exec reports failure by its result code, rows and count by throwing.
 */
#include "guide_db_file.h"

#include "data_folder.h"

#include <stdexcept>

namespace tavello::test {

std::string GuideDbPath() {
    return DataFilePath(std::string(kDatabaseFolderName) + "/TavelloTVTS.db");
}

GuideDbFile::GuideDbFile() {
    if (sqlite3_open(GuideDbPath().c_str(), &db_) != SQLITE_OK) {
        throw std::runtime_error("cannot open " + GuideDbPath());
    }
    // A statement that meets another connection's lock retries for up to five seconds before it
    // fails with SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 5000);
}

GuideDbFile::~GuideDbFile() {
    sqlite3_close_v2(db_);
}

int GuideDbFile::exec(const std::string &sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

std::vector<GuideDbFile::Row> GuideDbFile::rows(const std::string &sql) {
    std::vector<Row> result;
    sqlite3_stmt *stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
        throw std::runtime_error(sqlite3_errmsg(db_));
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Row row;
        for (int k = 0; k < sqlite3_column_count(stmt); ++k) {
            if (sqlite3_column_type(stmt, k) == SQLITE_NULL) {
                row.emplace_back(std::nullopt);
                continue;
            }
            // The text is fetched before its length: sqlite3_column_text may convert the value,
            // and the length then counts the converted bytes, two for the number 42.
            const auto *bytes = reinterpret_cast<const char *>(sqlite3_column_text(stmt, k));
            row.emplace_back(
                std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt, k))));
        }
        result.push_back(std::move(row));
    }
    sqlite3_finalize(stmt);
    return result;
}

int GuideDbFile::count(const std::string &table, const std::string &where) {
    const auto result =
        rows("SELECT COUNT(*) FROM " + table + (where.empty() ? "" : " WHERE " + where));
    return std::stoi(result.at(0).at(0).value());
}

} // namespace tavello::test
