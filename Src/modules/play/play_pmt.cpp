#include "play_pmt.h"

#include "play/caption/byte_reader.h"
#include "play_language.h"
#include "runtime/sm_trace.h"

#include <cstring>

namespace tavello::play {

namespace {

using caption::ByteReader;

constexpr uint32_t kSectionHeadBytes = 3;
constexpr uint32_t kFixedBytes = 12; // up to and with program_info_length
constexpr uint32_t kCrcBytes = 4;
constexpr uint32_t kStreamHeadBytes = 5;
constexpr uint8_t kPrivateDataType = 0x06;
constexpr uint8_t kIso639Tag = 0x0A;
constexpr uint8_t kTeletextTag = 0x56;
constexpr uint8_t kSubtitlingTag = 0x59;
constexpr uint32_t kIso639ItemBytes = 4;
constexpr uint32_t kTeletextItemBytes = 5;
constexpr uint32_t kSubtitlingItemBytes = 8;
constexpr uint8_t kHighestTeletextType = 5;

uint16_t length12(const uint8_t *bytes) {
    return static_cast<uint16_t>((bytes[0] & 0x0F) << 8 | bytes[1]);
}

// The first item whose code is in the language table; 16 when none is.
uint32_t iso639Language(ByteReader body) {
    if (!body.Has(kIso639ItemBytes)) {
        return 0;
    }
    while (body.Has(kIso639ItemBytes)) {
        ByteReader item = body.Take(kIso639ItemBytes);
        if (const uint32_t index = languageIndexOf(item.At()); index != 0) {
            return index;
        }
    }
    return PLAY_LANGUAGE_NOT_LISTED;
}

void readTeletext(CaptionTables &captions, const EsInfo &stream, ByteReader body) {
    if (captions.teletextCount >= kMaxTeletextStreams) {
        return;
    }
    TeletextEntry &entry = captions.teletext[captions.teletextCount];
    entry = TeletextEntry{};
    entry.es = stream;
    entry.es.languageIndex = 0;
    while (body.Has(kTeletextItemBytes) && entry.pageCount < TELETEXT_MAX_PAGES) {
        ByteReader item = body.Take(kTeletextItemBytes);
        const uint8_t *bytes = item.At();
        const uint8_t type = bytes[3] >> 3;
        if (type == 0 || type > kHighestTeletextType) {
            continue;
        }
        TeletextPageItem &page = entry.pages[entry.pageCount++];
        page.teletextType = type;
        page.magazine = bytes[3] & 0x07;
        page.page = bytes[4];
        std::memcpy(page.language, bytes, 3);
    }
    if (entry.pageCount > 0) {
        ++captions.teletextCount;
    }
}

void readSubtitling(CaptionTables &captions, const EsInfo &stream, ByteReader body) {
    while (body.Has(kSubtitlingItemBytes) && captions.subtitleCount < kMaxSubtitles) {
        ByteReader item = body.Take(kSubtitlingItemBytes);
        DvbSubtitleEntry &entry = captions.subtitles[captions.subtitleCount++];
        entry = DvbSubtitleEntry{};
        entry.es = stream;
        entry.es.languageIndex = languageIndexOf(item.At());
        item.Skip(3);
        entry.subtitlingType = item.U8();
        entry.compositionPageId = item.U16();
        entry.ancillaryPageId = item.U16();
    }
}

// The first descriptor that one of the rules takes is handled and ends the
// walk; a descriptor running past the loop ends it too.
void readDescriptors(CaptionTables &captions, EsInfo &stream, ByteReader loop) {
    if (!loop.Has(2)) {
        sm_trace_l4(TRACE_MOD_PSISI, "ProcessMoreInfoDescriptors()- invalid parameters. \r\n");
        return;
    }
    while (loop.Has(2)) {
        const uint8_t tag = loop.U8();
        const uint8_t length = loop.U8();
        if (!loop.Has(length)) {
            return;
        }
        ByteReader body = loop.Take(length);
        if (stream.kind == ES_KIND_AUDIO && tag == kIso639Tag) {
            stream.languageIndex = iso639Language(body);
            return;
        }
        if (stream.streamType == kPrivateDataType && tag == kTeletextTag) {
            stream.kind = ES_KIND_TELETEXT;
            readTeletext(captions, stream, body);
            return;
        }
        if (stream.streamType == kPrivateDataType && tag == kSubtitlingTag) {
            stream.kind = ES_KIND_DVB_SUBTITLE;
            readSubtitling(captions, stream, body);
            return;
        }
    }
}

void addStream(PlayTables &tables, ByteReader &streams) {
    const uint8_t streamType = streams.U8();
    const uint16_t pid = streams.U16() & ES_PID_NONE;
    const uint16_t infoLength = streams.U16() & 0x0FFF;
    ByteReader descriptors = streams.Take(infoLength);
    EsInfo stream{kindOfStreamType(streamType), 0, pid, streamType, 0};
    if (stream.kind != ES_KIND_VIDEO) {
        readDescriptors(tables.captions, stream, descriptors);
    }
    if (!tables.es.open(stream)) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "PLAY_EsOpenAndLock() failed to get the  ES  .\r\n");
    }
}

} // namespace

uint32_t kindOfStreamType(uint8_t streamType) {
    switch (streamType) {
    case 0x01:
    case 0x02:
    case 0x1B:
    case 0x24:
    case 0x42:
        return ES_KIND_VIDEO;
    case 0x03:
    case 0x04:
    case 0x06:
    case 0x0F:
    case 0x11:
    case 0x81:
    case 0x82:
        return ES_KIND_AUDIO;
    default:
        return ES_KIND_OTHER;
    }
}

std::optional<uint16_t> readPmt(PlayTables &tables, const uint8_t *section, uint32_t length) {
    if (section == nullptr || length < kSectionHeadBytes) {
        return std::nullopt;
    }
    const uint32_t total = length12(section + 1) + kSectionHeadBytes;
    if (length < total || total < kFixedBytes + kCrcBytes) {
        return std::nullopt;
    }
    const auto programNumber = static_cast<uint16_t>(section[3] << 8 | section[4]);
    ByteReader streams(section + kFixedBytes, total - kCrcBytes - kFixedBytes);
    const uint16_t programInfoLength = length12(section + 10);
    if (!streams.Has(programInfoLength)) {
        return programNumber;
    }
    streams.Skip(programInfoLength);
    while (streams.Has(kStreamHeadBytes) && !streams.Overrun()) {
        addStream(tables, streams);
    }
    return programNumber;
}

} // namespace tavello::play
