// What the push demultiplexer calls each elementary stream, and the name of
// the output pin that carries it. The graph reads the kind, the PID and the
// program number back out of the pin name, so the wording is fixed.
#ifndef TAVELLO_DSHOW_FILTERS_ES_KIND_H
#define TAVELLO_DSHOW_FILTERS_ES_KIND_H

#include <cstdint>
#include <string>

namespace tavello::filters {

enum class EsKind : uint32_t { Hevc, H264, Video, Audio, Aac, Aac1, Ac3, Data };

// Descriptor tags in a PMT's ES_info that mark private data (0x06) as Dolby audio.
constexpr uint8_t kAc3DescriptorTag = 0x6A;
constexpr uint8_t kEnhancedAc3DescriptorTag = 0x7A;

// dolbyDescriptor: 0, or the AC-3 / E-AC-3 descriptor tag found in ES_info.
EsKind ClassifyStream(uint8_t streamType, uint8_t dolbyDescriptor);
const char *EsKindName(EsKind kind);
bool IsVideoKind(EsKind kind);
bool IsAudioKind(EsKind kind);
// "KIND PID <pid> in Program <number>)"
std::string EsPinName(EsKind kind, uint16_t pid, uint16_t programNumber);

} // namespace tavello::filters

#endif
