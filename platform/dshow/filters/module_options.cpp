/*
 * Keeps two maps with the same keys: Set and Get work on the values being edited, Committed reads
 * the copy taken by the last Commit. A value written by Set stays invisible to Committed until
 * Commit runs. One mutex guards the values in both maps.
 */
#include "module_options.h"

#include "com_types.h"

namespace tavello::filters {

ModuleOptions::ModuleOptions(std::initializer_list<GUID> parameters) {
    for (const GUID &parameter : parameters) {
        VARIANT empty;
        VariantInit(&empty);
        set_[parameter] = empty;
    }
    committed_ = set_;
}

// Takes no lock: the keys are fixed in the constructor, and Set and Get index the map only after
// this check, so operator[] never inserts.
bool ModuleOptions::Knows(const GUID &parameter) const {
    return set_.count(parameter) != 0;
}

HRESULT ModuleOptions::Set(const GUID *parameter, const VARIANT *value) {
    if (parameter == nullptr || value == nullptr) {
        return E_POINTER;
    }
    if (!Knows(*parameter) || (value->vt != VT_I4 && value->vt != VT_UI4)) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    set_[*parameter] = *value;
    return S_OK;
}

HRESULT ModuleOptions::Get(const GUID *parameter, VARIANT *value) {
    if (parameter == nullptr || value == nullptr) {
        return E_POINTER;
    }
    if (!Knows(*parameter)) {
        return E_INVALIDARG;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    *value = set_[*parameter];
    return S_OK;
}

void ModuleOptions::Commit() {
    std::lock_guard<std::mutex> lock(mutex_);
    committed_ = set_;
}

std::optional<uint32_t> ModuleOptions::Committed(const GUID &parameter) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = committed_.find(parameter);
    if (found == committed_.end() || found->second.vt == VT_EMPTY) {
        return std::nullopt;
    }
    // A negative VT_I4 comes back as its unsigned bit pattern: -1 reads as 4294967295.
    return found->second.ulVal;
}

} // namespace tavello::filters
