// The check of the database file at start. The guide it holds is a cache of
// the broadcast: a damaged file is not repaired row by row but put aside and
// started afresh, and the guide fills again from the broadcast.
#ifndef TAVELLO_STICK_DB_CHECK_H
#define TAVELLO_STICK_DB_CHECK_H

#ifdef __cplusplus
extern "C" {
#endif

// Runs before the tables are created. A file that SQLite cannot read as a
// database, or in which "PRAGMA quick_check" finds damage, is renamed to a
// dated name (its write-ahead log with it, its shared-memory index removed)
// and reported as a stored-file damage; the next open creates a fresh file.
// 0 when the file is sound or there is none, 1 when it was moved aside, -1
// when it is damaged and could not be moved (it is then left as it is).
int DB_SetAsideDamagedFile(void);

#ifdef __cplusplus
}
#endif

#endif
