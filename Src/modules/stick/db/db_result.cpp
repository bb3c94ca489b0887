/*
 * Collects the names and values of a select as cells, then packs them into a single heap block
 * that C callers can index like an array of strings. Names are added first, then values row by
 * row; release builds the block, and DB_FreeResult gives it back.
 */
#include "stick/db/db_result.h"

#include "runtime/sm_heap.h"

#include <cstring>

// One block holds the whole table: the cell count, the cell pointers (the
// table the caller sees), the cell lengths and the NUL-terminated bytes.
namespace {

struct BlockHeader {
    size_t cells;
};
static_assert(sizeof(BlockHeader) % alignof(char *) == 0, "pointers follow the header aligned");

// The caller's pointer is just past the header, so one step back finds the start of the block.
BlockHeader *headerOf(DB_SelectResult result) {
    return reinterpret_cast<BlockHeader *>(result) - 1;
}

uint32_t *lengthsOf(DB_SelectResult result) {
    return reinterpret_cast<uint32_t *>(result + headerOf(result)->cells);
}

} // namespace

namespace tavello::db {

void ResultTable::addName(const char *name) {
    cells_.push_back(Cell{false, name != nullptr ? name : ""});
    ++columns_;
}

void ResultTable::addValue(const char *bytes, size_t length) {
    cells_.push_back(Cell{false, std::string(bytes != nullptr ? bytes : "", length)});
}

void ResultTable::addNull() {
    cells_.push_back(Cell{true, {}});
}

// Two columns "a" and "bc" with one row "x" and NULL give 4 cells and 2+3+2+1 = 8 data bytes. With
// 8-byte pointers and header the block takes 8 + 4*(8+4) + 8 = 64 bytes.
DB_SelectResult ResultTable::release() {
    size_t dataBytes = 0;
    for (const Cell &cell : cells_) {
        dataBytes += cell.bytes.size() + 1;
    }
    const size_t count = cells_.size();
    const size_t total =
        sizeof(BlockHeader) + count * (sizeof(char *) + sizeof(uint32_t)) + dataBytes;
    auto *header = static_cast<BlockHeader *>(SM_Malloc(total));
    if (header == nullptr) {
        return nullptr;
    }
    header->cells = count;
    auto result = reinterpret_cast<DB_SelectResult>(header + 1);
    uint32_t *lengths = lengthsOf(result);
    char *data = reinterpret_cast<char *>(lengths + count);
    for (size_t i = 0; i < count; ++i) {
        const Cell &cell = cells_[i];
        lengths[i] = static_cast<uint32_t>(cell.bytes.size());
        std::memcpy(data, cell.bytes.data(), cell.bytes.size());
        data[cell.bytes.size()] = '\0';
        // A NULL cell still takes its terminator byte, but its pointer is null, which tells it
        // from an empty text.
        result[i] = cell.isNull ? nullptr : data;
        data += cell.bytes.size() + 1;
    }
    cells_.clear();
    return result;
}

int ResultRow::find(const char *name) const {
    for (int k = 0; k < columns_; ++k) {
        if (std::strcmp(table_[k], name) == 0) {
            return k;
        }
    }
    return -1;
}

} // namespace tavello::db

extern "C" void DB_FreeResult(DB_SelectResult result) {
    if (result != nullptr) {
        SM_Free(headerOf(result));
    }
}

// The index counts the name row too: with 3 columns, the first value of the first row is at index
// 3. NULL and empty cells both give 0.
extern "C" uint32_t DB_ResultValueLength(DB_SelectResult result, int index) {
    if (result == nullptr || index < 0 || static_cast<size_t>(index) >= headerOf(result)->cells) {
        return 0;
    }
    return lengthsOf(result)[index];
}
