/*
 * Writes the raw bytes of one ServiceKey to a file in the data folder: the path is resolved first,
 * then replaceFileContents swaps the new contents in, and a failure of either step is traced and
 * returned as false.
 */
#include "last_service_file.h"

#include "file_replace.h"
#include "runtime/sm_datadir.h"
#include "runtime/sm_trace.h"
#include "si/zapper.h"

namespace tavello::zapper {

bool saveLastService(const ServiceKey &key) {
    char path[SM_DATA_PATH_MAX];
    if (SM_GetDataFilePathUtf8(ZAPPER_LAST_SERVICE_FILE, path, sizeof(path)) != 1) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "GetLastWatchedServiceFromFile()- fail to get file directory "
                                      "and file name\r\n");
        return false;
    }
    if (!si::replaceFileContents(path, reinterpret_cast<const uint8_t *>(&key), sizeof(key))) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "GetLastWatchedServiceFromFile()- invalid parameters. \r\n");
        return false;
    }
    return true;
}

} // namespace tavello::zapper
