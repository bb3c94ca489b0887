/*
 * Decodes a PMT section and appends its streams to the play tables. Each stream gets a first kind
 * from its stream type, which its descriptors may then refine into teletext or DVB subtitle while
 * filling the caption tables. Only after that is the stream entered in the stream table, so it
 * goes in with its final kind and language. Nothing is cleared here: the caller must empty the
 * tables before reading a new PMT.
 */
#include "play_pmt.h"

#include "mpegts/descriptors.h"
#include "mpegts/pmt.h"
#include "play_tables.h"
#include "runtime/sm_trace.h"

#include <cstring>

namespace tavello::play {

namespace {

using mpegts::ByteSpan;

// Three code bytes and the audio type.
constexpr uint32_t kIso639ItemBytes = 4;
// Three code bytes, a byte with type and magazine, and the page number.
constexpr uint32_t kTeletextItemBytes = 5;
// Three code bytes, the subtitling type and two 16-bit page ids.
constexpr uint32_t kSubtitlingItemBytes = 8;
constexpr uint8_t kHighestTeletextType = 5;

// The first item whose code is in the language table; 16 when none is.
uint32_t iso639Language(ByteSpan body) {
    // A body without a whole item gives 0, unknown, whereas codes that are all missing from the
    // table give 16. "swe" alone gives 16; "swe" followed by "eng" gives 1.
    if (!body.has(kIso639ItemBytes)) {
        return 0;
    }
    while (body.has(kIso639ItemBytes)) {
        const ByteSpan item = body.take(kIso639ItemBytes);
        if (const uint32_t index = languageIndexOf(item.data); index != 0) {
            return index;
        }
    }
    return PLAY_LANGUAGE_NOT_LISTED;
}

void readTeletext(CaptionTables &captions, const EsInfo &stream, ByteSpan body) {
    if (captions.teletextCount >= kMaxTeletextStreams) {
        return;
    }
    // The entry is built in place behind the last counted one and counted only if a page was kept,
    // so a descriptor without usable pages leaves the place for the next stream.
    TeletextEntry &entry = captions.teletext[captions.teletextCount];
    // Clears what an earlier PMT left. It also supplies the closing 0 of each language, since only
    // three bytes are copied below.
    entry = TeletextEntry{};
    entry.es = stream;
    entry.es.languageIndex = 0;
    while (body.has(kTeletextItemBytes) && entry.pageCount < TELETEXT_MAX_PAGES) {
        const ByteSpan item = body.take(kTeletextItemBytes);
        // The upper five bits are the type and the lower three the magazine: 0x11 is type 2 in
        // magazine 1, and 0x10 is type 2 with magazine 0, which stands for 8.
        const uint8_t type = item.u8(3) >> 3;
        if (type == 0 || type > kHighestTeletextType) {
            continue;
        }
        TeletextPageItem &page = entry.pages[entry.pageCount++];
        page.teletextType = type;
        page.magazine = item.u8(3) & 0x07;
        page.page = item.u8(4);
        std::memcpy(page.language, item.data, 3);
    }
    if (entry.pageCount > 0) {
        ++captions.teletextCount;
    }
}

// Every item becomes an entry of its own, so a stream with two languages yields two entries with
// the same PID. Items beyond kMaxSubtitles and a tail shorter than 8 bytes are ignored.
void readSubtitling(CaptionTables &captions, const EsInfo &stream, ByteSpan body) {
    while (body.has(kSubtitlingItemBytes) && captions.subtitleCount < kMaxSubtitles) {
        ByteSpan item = body.take(kSubtitlingItemBytes);
        DvbSubtitleEntry &entry = captions.subtitles[captions.subtitleCount++];
        entry = DvbSubtitleEntry{};
        entry.es = stream;
        entry.es.languageIndex = languageIndexOf(item.data);
        // The reads advance through the item, so their order must follow its layout: type at byte
        // 3, composition page at 4, ancillary page at 6.
        item.skip(3);
        entry.subtitlingType = item.readU8();
        entry.compositionPageId = item.readU16();
        entry.ancillaryPageId = item.readU16();
    }
}

// The first descriptor that one of the rules takes is handled and ends the
// walk; a descriptor running past the loop ends it too.
void readDescriptors(CaptionTables &captions, EsInfo &stream, ByteSpan loop) {
    if (!loop.has(mpegts::kDescriptorHeadBytes)) {
        sm_trace_l4(TRACE_MOD_PSISI, "ProcessMoreInfoDescriptors()- invalid parameters. \r\n");
        return;
    }
    mpegts::forEachDescriptor(loop, [&](uint8_t tag, ByteSpan body) {
        // Private data enters as audio, so the descriptor order matters: if the language
        // descriptor comes before the teletext or subtitling one, the walk ends here and the
        // stream stays audio.
        if (stream.kind == ES_KIND_AUDIO && tag == mpegts::kIso639LanguageDescriptor) {
            stream.languageIndex = iso639Language(body);
            return false;
        }
        if (stream.streamType == mpegts::kPrivateData && tag == mpegts::kTeletextDescriptor) {
            // Set before the call because the entry copies the stream, and findTeletext later
            // compares that kind.
            stream.kind = ES_KIND_TELETEXT;
            readTeletext(captions, stream, body);
            return false;
        }
        if (stream.streamType == mpegts::kPrivateData && tag == mpegts::kSubtitlingDescriptor) {
            stream.kind = ES_KIND_DVB_SUBTITLE;
            readSubtitling(captions, stream, body);
            return false;
        }
        return true;
    });
}

void addStream(PlayTables &tables, const mpegts::PmtStream &entry) {
    EsInfo stream{kindOfStreamType(entry.streamType), 0, entry.pid, entry.streamType, 0};
    // Video streams skip the descriptors and keep language index 0.
    if (stream.kind != ES_KIND_VIDEO) {
        readDescriptors(tables.captions, stream, entry.descriptors);
    }
    if (!tables.es.open(stream)) {
        sm_trace_l4(TRACE_MOD_ZAPPER, "PLAY_EsOpenAndLock() failed to get the  ES  .\r\n");
    }
}

} // namespace

uint32_t kindOfStreamType(uint8_t streamType) {
    using namespace mpegts;
    switch (streamType) {
    case kMpeg1Video:
    case kMpeg2Video:
    case kH264Video:
    case kHevcVideo:
    case kAvsVideo:
        return ES_KIND_VIDEO;
    case kMpeg1Audio:
    case kMpeg2Audio:
    // Provisional: readDescriptors changes the kind when it finds a teletext or subtitling
    // descriptor.
    case kPrivateData:
    case kAdtsAac:
    case kLatmAac:
    case kAc3Audio:
    case kDtsAudio:
        return ES_KIND_AUDIO;
    default:
        return ES_KIND_OTHER;
    }
}

// A section that can't be decoded adds nothing and gives no program number, so the caller keeps
// its old one.
std::optional<uint16_t> readPmt(PlayTables &tables, const uint8_t *section, uint32_t length) {
    const std::optional<mpegts::Pmt> pmt = mpegts::DecodePmt(section, length);
    if (!pmt) {
        return std::nullopt;
    }
    // A stream whose ES_info_length runs past the section keeps what there
    // is of its descriptors.
    for (const mpegts::PmtStream &stream : pmt->streams) {
        addStream(tables, stream);
    }
    return pmt->programNumber;
}

} // namespace tavello::play
