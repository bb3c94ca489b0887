// Creation of the thirteen tables and of the genre rows. Tables are created
// only when missing and the genre rows inserted only into an empty table, so
// both run safely on every start.
#ifndef TAVELLO_STICK_DB_CREATE_H
#define TAVELLO_STICK_DB_CREATE_H

#ifdef __cplusplus
extern "C" {
#endif

// 0, or -1 when a table or the genre rows could not be made.
int DB_CreateAllTables(void);
// Creates content_nibble_table and fills an empty one with the 85 genre
// rows, all or none: 0 or SQLite's code.
int DB_InitContentNibbleTable(void);

#ifdef __cplusplus
}
#endif

#endif
