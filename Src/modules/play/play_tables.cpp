#include "play_tables.h"

namespace tavello::play {

EsTable::EsTable() {
    for (Slot &slot : slots_) {
        makeFree(slot);
    }
}

void EsTable::makeFree(Slot &slot) {
    slot.info = EsInfo{ES_KIND_OTHER, 0, ES_PID_NONE, 0, 0};
    slot.used = false;
}

bool EsTable::open(const EsInfo &info) {
    for (Slot &slot : slots_) {
        std::lock_guard<std::mutex> guard(slot.lock);
        if (!slot.used) {
            slot.used = true;
            slot.info = info;
            return true;
        }
    }
    return false;
}

void EsTable::closeAll() {
    for (Slot &slot : slots_) {
        std::lock_guard<std::mutex> guard(slot.lock);
        makeFree(slot);
    }
}

} // namespace tavello::play
