// The fixed genre rows of content_nibble_table, in their stored order: the
// EN 300 468 content nibbles with an English (75 rows) or German (10 rows)
// description. A row's index is its column_number.
#ifndef TAVELLO_STICK_DB_GENRES_H
#define TAVELLO_STICK_DB_GENRES_H

#ifdef __cplusplus
extern "C" {
#endif

#define DB_GENRE_ROW_COUNT 85

typedef struct DB_GenreRow {
    int m_nLevel1;
    int m_nLevel2;
    const char *m_pcLanguage;
    const char *m_pcDescription;
} DB_GenreRow;

const DB_GenreRow *DB_GetGenreRows(void);

#ifdef __cplusplus
}
#endif

#endif
