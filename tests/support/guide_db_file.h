// Direct access to the receiver's database file for tests: a connection of
// its own beside the code under test, to look at rows, change the schema or
// hold locks.
#ifndef TAVELLO_TEST_SUPPORT_GUIDE_DB_FILE_H
#define TAVELLO_TEST_SUPPORT_GUIDE_DB_FILE_H

#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

namespace tavello::test {

// Path of "TavelloTVTS.db" in the installed data folder.
std::string GuideDbPath();

class GuideDbFile {
public:
    using Row = std::vector<std::optional<std::string>>;

    // Opens (and creates) the file; the data folder must be installed.
    GuideDbFile();
    ~GuideDbFile();
    GuideDbFile(const GuideDbFile &) = delete;
    GuideDbFile &operator=(const GuideDbFile &) = delete;

    // Runs statements; the SQLite result code.
    int exec(const std::string &sql);
    // Every row of a query, values as stored bytes (zero bytes included).
    std::vector<Row> rows(const std::string &sql);
    int count(const std::string &table, const std::string &where = "");
    sqlite3 *handle() const { return db_; }

private:
    sqlite3 *db_ = nullptr;
};

} // namespace tavello::test

#endif
