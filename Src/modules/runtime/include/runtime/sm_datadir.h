// The data folder of the receiver part and the paths of its files.
#ifndef TAVELLO_RUNTIME_SM_DATADIR_H
#define TAVELLO_RUNTIME_SM_DATADIR_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define SM_DATA_PATH_MAX 1024

// Keeps the text by reference (it must live for the whole run, ending in
// "/"); null is ignored. Result 1.
int SM_SetDataDirectory(const char *utf8Folder);
const char *SM_GetDataDirectory(void);
// Folder + name as zero-terminated UTF-16LE in out (outSize bytes). 1, or 0
// when no folder is set, an argument is null, the folder passes 512 bytes,
// folder + name do not fit 1024 bytes or the UTF-16 text leaves no room for
// its terminator.
int SM_GetDataFilePath(const char *name, uint16_t *out, uint32_t outSize);
// The same path as UTF-8 (for code that opens files by narrow name).
int SM_GetDataFilePathUtf8(const char *name, char *out, uint32_t outSize);

#ifdef __cplusplus
}
#endif

#endif
