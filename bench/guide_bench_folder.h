// A temporary database folder for the guide benchmarks, handed over as the
// user interface does, and a fresh database file on request.
#ifndef TAVELLO_BENCH_GUIDE_BENCH_FOLDER_H
#define TAVELLO_BENCH_GUIDE_BENCH_FOLDER_H

#include <string>

namespace tavello::bench {

// Creates the folder once per process and sets it with DB_SetDataDirectory.
const std::string &guideBenchFolder();
// Removes the database file (with its journal files) and creates the tables.
void freshGuideFile();

} // namespace tavello::bench

#endif
