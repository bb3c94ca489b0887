// The class table behind CoCreateInstance. The graph manager and the capture
// graph builder are built in; every other class is registered at run time.
#include "class_factory.h"
#include "filter_graph.h"
#include "graph_interfaces.h"

#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace {

using tavello::dshow::GuidHash;

// Maps class ids to creator functions and runs the one in force to make an object.
// CoCreateInstance looks up through FindCreator, which consults the switched-off set, then the
// registered creators, then the built-in pair. The DS_ functions edit that one shared table under
// its mutex, while the COM entry count is kept per thread.
struct ClassTable {
    std::mutex mutex;
    std::unordered_map<CLSID, DsClassCreator, GuidHash> creators;
    std::unordered_set<CLSID, GuidHash> switchedOff;
};

// Never destroyed: tasks may still create filters while the process exits.
ClassTable &Table() {
    static auto *table = new ClassTable;
    return *table;
}

thread_local int t_comEntries = 0;

DsClassCreator BuiltInCreator(REFCLSID clsid) {
    if (clsid == CLSID_FilterGraph) {
        return &tavello::dshow::CreateFilterGraph;
    }
    if (clsid == CLSID_CaptureGraphBuilder2) {
        return &tavello::dshow::CreateCaptureGraphBuilder;
    }
    return nullptr;
}

// The creator in force for clsid, or null when none or switched off.
DsClassCreator FindCreator(REFCLSID clsid) {
    ClassTable &table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Tested first, so a switch hides built-in classes too and leaves the registration in place
    // for when it is lifted.
    if (table.switchedOff.count(clsid) != 0) {
        return nullptr;
    }
    auto found = table.creators.find(clsid);
    // A registered creator takes precedence over a built-in one; unregistering it brings the
    // built-in back.
    return found != table.creators.end() ? found->second : BuiltInCreator(clsid);
}

} // namespace

HRESULT CoInitializeEx(void *, DWORD) {
    return t_comEntries++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
    // An unmatched call must not take the count to -1, or the thread's next first entry would
    // return S_FALSE.
    if (t_comEntries > 0) {
        --t_comEntries;
    }
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown *outer, DWORD, REFIID riid, void **ppv) {
    if (ppv == nullptr) {
        return E_POINTER;
    }
    *ppv = nullptr;
    if (outer != nullptr) {
        return CLASS_E_NOAGGREGATION;
    }
    // The table lock is already released when the creator runs, so a creator may itself call
    // CoCreateInstance without deadlocking on the non-recursive mutex.
    DsClassCreator creator = FindCreator(clsid);
    if (creator == nullptr) {
        return REGDB_E_CLASSNOTREG;
    }
    return creator(riid, ppv);
}

HRESULT DS_RegisterClass(REFCLSID clsid, DsClassCreator creator) {
    if (creator == nullptr) {
        return E_POINTER;
    }
    ClassTable &table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.creators[clsid] = creator;
    return S_OK;
}

HRESULT DS_UnregisterClass(REFCLSID clsid) {
    ClassTable &table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    // Built-in classes are not in the map, so without a registration over them this returns
    // S_FALSE and changes nothing.
    return table.creators.erase(clsid) != 0 ? S_OK : S_FALSE;
}

void DS_SetClassNotRegistered(REFCLSID clsid, bool notRegistered) {
    ClassTable &table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (notRegistered) {
        table.switchedOff.insert(clsid);
    } else {
        table.switchedOff.erase(clsid);
    }
}

void DS_ClearClassNotRegistered() {
    ClassTable &table = Table();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.switchedOff.clear();
}

void *CoTaskMemAlloc(size_t size) {
    return std::malloc(size);
}

void CoTaskMemFree(void *block) {
    std::free(block);
}
