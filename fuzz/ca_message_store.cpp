// The message store "ccamsg.bin" from any bytes: the input is the file found
// at start. The start keeps a sound store and puts any other aside; then the
// user interface's operations (driven by the input's first bytes) work on a
// store that stays whole: its size, and every age order and length in range.
#include "ccamsg_store.h"
#include "ccamsg_store_file.h"
#include "runtime/sm_datadir.h"
#include "scratch_folder.h"
#include "stick/app/ccamsg.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace tavello::ccamsg;
using tavello::fuzz::PutOnlyFile;
using tavello::fuzz::ScratchFolder;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

void requireWholeStore() {
    require(fs::file_size(ScratchFolder() + "ccamsg.bin") == CCAMSG_FILE_SIZE);
    require(readStore([](const StoreImage &image) { require(storeDamage(image) == nullptr); }) ==
            0);
}

// One operation of the mail list per input byte.
void operate(uint8_t step) {
    uint32_t value = step % 12;
    CaMsgInfo_t message{};
    switch (step >> 4) {
    case 0:
        CCAMsg_File_Option(step % 8, &value);
        break;
    case 1:
        CCAMsg_File_GetMessage(&message, value);
        break;
    case 2:
        CCAMsg_GetNextMessage(step & 1, &message);
        break;
    case 3:
        message.m_bStatus = CCAMSG_STATUS_NEW;
        message.m_wMsgType = step % 6;
        message.m_wCrcValue = step;
        message.m_wDataLen = step;
        CCAMsg_File_SaveOneMessage(&message);
        break;
    case 4:
        CCAMsg_File_SaveCRC(step);
        break;
    default: {
        CaMsgCrcEntry_t entries[CCAMSG_CRC_ENTRIES];
        CCAMsg_File_GetCRC(entries, value);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size > 0x10000) {
        return 0;
    }
    static const std::string &folder = ScratchFolder();
    SM_SetDataDirectory(folder.c_str());
    PutOnlyFile("ccamsg.bin", data, size);
    bool newNormal = false;
    require(initStoreFile(&newNormal) == 0);
    requireWholeStore();
    for (size_t i = 0; i < size && i < 64; ++i) {
        operate(data[i]);
    }
    requireWholeStore();
    return 0;
}
