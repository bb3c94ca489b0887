// How the receiver tells the user about a stored file it cannot use as it
// stands (a damaged channel list, guide database or message store, or a list
// that could not be saved): one line that says what is wrong and what was
// done instead, traced at level 4 of TRACE_MOD_STORED_FILE (on by default)
// and handed to the user interface's notice callback.
// See docs/decisions/0024-damaged-files-kept-aside.md.
#ifndef TAVELLO_RUNTIME_SM_STORED_FILE_H
#define TAVELLO_RUNTIME_SM_STORED_FILE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// line: the report without a line end; valid only during the call.
typedef void (*SM_StoredFileNotice_t)(const char *line, void *context);

// Registered by the user interface before the receiver starts; null removes it.
void SM_SetStoredFileNoticeCallback(SM_StoredFileNotice_t callback, void *context);

// One report, for example "channel list <path> is damaged (cut short); using
// <folder>". The text is formatted as printf does, without a line end.
void SM_ReportStoredFile(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Renames a damaged file to "<path>.damaged-YYYY-MM-DD_hh-mm-ss" (local
// time; "-2", "-3", ... added when that name is taken) so that a fresh file
// can take its place and nothing of it is lost. 1 with the new path in
// movedTo (room bytes, zero-terminated), 0 when it could not be renamed.
int SM_MoveDamagedFileAside(const char *path, char *movedTo, uint32_t room);

#ifdef __cplusplus
}
#endif

#endif
