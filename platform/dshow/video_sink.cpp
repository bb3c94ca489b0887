// The window-to-sink registry. Calls into a sink run under the registry
// lock, so unregistering waits for a call in progress and a sink is never
// used after its owner took it out.
#include "video_sink.h"

#include <mutex>
#include <unordered_map>

namespace tavello::dshow {
namespace {

struct SinkTable {
    std::mutex mutex;
    std::unordered_map<OAHWND, VideoSink *> sinks;
    PresentationObserver observer = nullptr;
    void *observerContext = nullptr;
};

// Never destroyed: renderer threads may still present while the process
// exits.
SinkTable &Sinks() {
    static auto *table = new SinkTable;
    return *table;
}

} // namespace

void RegisterVideoSink(OAHWND window, VideoSink *sink) {
    SinkTable &table = Sinks();
    std::lock_guard<std::mutex> lock(table.mutex);
    if (sink != nullptr) {
        table.sinks[window] = sink;
    } else {
        table.sinks.erase(window);
    }
}

void UnregisterVideoSink(OAHWND window) {
    RegisterVideoSink(window, nullptr);
}

bool VideoSinkClientSize(OAHWND window, int *width, int *height) {
    int w = 0;
    int h = 0;
    bool found = false;
    {
        SinkTable &table = Sinks();
        std::lock_guard<std::mutex> lock(table.mutex);
        auto entry = table.sinks.find(window);
        if (entry != table.sinks.end()) {
            entry->second->ClientSize(&w, &h);
            found = true;
        }
    }
    if (width != nullptr) {
        *width = w;
    }
    if (height != nullptr) {
        *height = h;
    }
    return found;
}

bool PresentVideoFrame(OAHWND window, const VideoFrame &frame) {
    SinkTable &table = Sinks();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto entry = table.sinks.find(window);
    if (entry == table.sinks.end()) {
        return false;
    }
    entry->second->Present(frame);
    if (table.observer != nullptr) {
        table.observer(table.observerContext, window, frame);
    }
    return true;
}

bool ClearVideoWindow(OAHWND window) {
    SinkTable &table = Sinks();
    std::lock_guard<std::mutex> lock(table.mutex);
    auto entry = table.sinks.find(window);
    if (entry == table.sinks.end()) {
        return false;
    }
    entry->second->Clear();
    return true;
}

void SetPresentationObserver(PresentationObserver observer, void *context) {
    SinkTable &table = Sinks();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.observer = observer;
    table.observerContext = context;
}

} // namespace tavello::dshow
