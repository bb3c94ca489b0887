// Feeds arbitrary bytes to the push demultiplexer as its transport-stream
// input, cut into pieces whose size the first byte chooses, with every
// stream it finds wanted; checks that what comes out keeps its limits.
#include "push_demux_core.h"

#include <cstdlib>

namespace {

using tavello::filters::EsOutput;
using tavello::filters::EsPinName;
using tavello::filters::EsUnit;
using tavello::filters::PesAssembler;
using tavello::filters::PushDemuxCore;

class Checker : public PushDemuxCore::Listener {
public:
    PushDemuxCore *core = nullptr;

    void OnOutputAdded(const EsOutput &output) override {
        if (output.name != EsPinName(output.kind, output.pid, output.programNumber)) {
            std::abort();
        }
        core->SetWanted(output.pid, true);
    }
    void OnEsUnit(uint16_t, const EsUnit &unit) override {
        if (unit.size == 0 || unit.size > PesAssembler::kMaxPesSize) {
            std::abort();
        }
        // Touch every byte, so a unit pointing outside its buffer shows.
        volatile uint8_t sum = 0;
        for (size_t i = 0; i < unit.size; ++i) {
            sum = sum + unit.data[i];
        }
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    size_t piece = 1 + data[0] * 193u;
    Checker checker;
    PushDemuxCore core(checker);
    checker.core = &core;
    for (size_t offset = 1; offset < size; offset += piece) {
        size_t length = size - offset < piece ? size - offset : piece;
        core.Feed(data + offset, length);
        if (data[0] == 0xFF) {
            core.NewRun(); // a new run between every two pieces
        }
    }
    core.ParsingDone();
    return 0;
}
