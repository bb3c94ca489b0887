// The folder of the database file, handed over by the user interface at start.
#ifndef TAVELLO_STICK_DB_DATADIR_H
#define TAVELLO_STICK_DB_DATADIR_H

#ifdef __cplusplus
extern "C" {
#endif

// Keeps the text by reference: it must live for the whole run and end in "/".
// Null is ignored. Result 0.
int DB_SetDataDirectory(const char *utf8Folder);
// The folder text last set, or null when none was set.
const char *DB_GetDataDirectory(void);

#ifdef __cplusplus
}
#endif

#endif
