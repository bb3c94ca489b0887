// Fuzz target for the virtual stick's configuration file (the file
// TAVELLO_VIRTUAL_STICK names): the input is the file, read by the stick's
// reader and by the module scripts' reader as the stick made from it reads
// it. A file either reads with every value in its range, or is refused with
// one line that names the file. The same document as Qt writes it again must
// get the same answer.
#include "module_script_config.h"
#include "scratch_folder.h"
#include "vstick_config.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdint>
#include <cstdlib>
#include <string>

#if defined(TAVELLO_LEAK_CHECKS)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using namespace tavello;

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

constexpr char kFileName[] = "stick.json";

// What the two readers make of the file: empty when it reads.
std::string ProblemOfFile(const uint8_t *data, size_t size) {
    fuzz::PutOnlyFile(kFileName, data, size);
    const std::string path = fuzz::ScratchFolder() + kFileName;
    std::string error;
    const std::optional<vstick::VirtualStickConfig> stick =
        vstick::loadVirtualStickConfig(path, &error);
    if (!stick) {
        return error;
    }
    for (const vstick::MultiplexConfig &mux : stick->multiplexes) {
        require(mux.frequencyKhz > 0 && mux.bitrate > 0 && !mux.plps.empty());
        require(mux.bandwidthMhz > 0 && mux.bandwidthMhz <= 255);
        require(mux.strength >= 0 && mux.strength <= 255 && mux.quality >= 0 && mux.quality <= 255);
        for (const vstick::PlpConfig &plp : mux.plps) {
            require(plp.id >= 0 && plp.id <= 255 && !plp.tsPath.empty());
        }
    }
    for (const vstick::FaultStep &fault : stick->faults) {
        require(fault.plpId >= 0 && fault.plpId <= 255);
        require(fault.action != vstick::FaultStep::Action::ReplaceStream ||
                (fault.frequencyKhz > 0 && !fault.tsPath.empty()));
    }
    if (!vstick::loadModuleScriptConfig(path, &error)) {
        return error;
    }
    return {};
}

// Qt 5.15's JSON parser leaks what it has built when it meets an error, and
// a container whose member name comes again: the raw input is read with
// leak checking off.
std::string ProblemOfRawFile(const uint8_t *data, size_t size) {
#if defined(TAVELLO_LEAK_CHECKS)
    const __lsan::ScopedDisabler leaksOff;
#endif
    return ProblemOfFile(data, size);
}

QByteArray RewrittenByQt(const uint8_t *data, size_t size) {
#if defined(TAVELLO_LEAK_CHECKS)
    const __lsan::ScopedDisabler leaksOff;
#endif
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)), &error);
    return error.error == QJsonParseError::NoError && document.isObject() ? document.toJson()
                                                                          : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string problem = ProblemOfRawFile(data, size);
    if (!problem.empty()) {
        require(problem.rfind(fuzz::ScratchFolder() + kFileName + ": ", 0) == 0);
        require(problem.find('\n') == std::string::npos);
    }
    const QByteArray rewritten = RewrittenByQt(data, size);
    if (!rewritten.isEmpty()) {
        require(ProblemOfFile(reinterpret_cast<const uint8_t *>(rewritten.constData()),
                              static_cast<size_t>(rewritten.size())) == problem);
    }
    return 0;
}
