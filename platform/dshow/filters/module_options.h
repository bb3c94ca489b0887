// The values behind a filter's IModuleConfig: a fixed set of parameters,
// each set as VT_I4 or VT_UI4 and taking effect at the commit.
#ifndef TAVELLO_DSHOW_FILTERS_MODULE_OPTIONS_H
#define TAVELLO_DSHOW_FILTERS_MODULE_OPTIONS_H

#include "guid.h"
#include "module_config.h"

#include <initializer_list>
#include <mutex>
#include <optional>
#include <unordered_map>

namespace tavello::filters {

class ModuleOptions {
public:
    explicit ModuleOptions(std::initializer_list<GUID> parameters);

    // E_POINTER for null, E_INVALIDARG for a parameter not in the set or a
    // value that is not an integer.
    HRESULT Set(const GUID *parameter, const VARIANT *value);
    // The value last set (VT_EMPTY when none was); E_INVALIDARG for a
    // parameter not in the set.
    HRESULT Get(const GUID *parameter, VARIANT *value);
    bool Knows(const GUID &parameter) const;
    // Makes the values set so far the committed ones.
    void Commit();
    // The committed value, as an unsigned number.
    std::optional<uint32_t> Committed(const GUID &parameter);

private:
    using Values = std::unordered_map<GUID, VARIANT, dshow::GuidHash>;
    std::mutex mutex_;
    Values set_;
    Values committed_;
};

} // namespace tavello::filters

#endif
