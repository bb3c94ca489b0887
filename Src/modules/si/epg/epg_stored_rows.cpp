/*
 * Converts rows read as text into the guide's fixed-size records. eventItemKindOf yields an item's
 * size and its column filler, and fillEventRow uses that filler while walking the columns once,
 * offering each column to the shared key fields and to the item. fillServiceInfo makes a similar
 * walk for service rows. The fillers write only fields whose column turns up and ignore other
 * names, so the records must come in zeroed if missing columns are to read as zero.
 */
#include "epg_stored_rows.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tavello::epg {

int64_t rowNumber(const db::ResultRow &row, int column) {
    const char *value = row.value(column);
    // strtoll stops at the first character that does not fit, so "12ab" gives 12, and a number too
    // large for the type is held at its limit instead of wrapping.
    return value != nullptr ? std::strtoll(value, nullptr, 10) : 0;
}

size_t rowText(const db::ResultRow &row, int column, char *out, size_t limit) {
    const char *value = row.value(column);
    // A NULL column gives length 0, so nothing is copied and only the closing zero byte is
    // written; a full copy puts that byte at out[limit].
    const size_t length = value != nullptr ? std::min<size_t>(row.length(column), limit) : 0;
    if (length > 0) {
        std::memcpy(out, value, length);
    }
    out[length] = '\0';
    return length;
}

namespace {

bool named(const db::ResultRow &row, int column, const char *name) {
    return std::strcmp(row.name(column), name) == 0;
}

// The field gets no terminator: a value of EPG_LANGUAGE_BYTES or more fills the whole array, so
// readers must go by the array's size. Clearing it first pads a shorter code with zeros and wipes
// any earlier value.
void fillLanguage(const db::ResultRow &row, int column, char (&language)[EPG_LANGUAGE_BYTES]) {
    const char *value = row.value(column);
    const size_t length =
        value != nullptr ? std::min<size_t>(row.length(column), EPG_LANGUAGE_BYTES) : 0;
    std::memset(language, 0, EPG_LANGUAGE_BYTES);
    if (length > 0) {
        std::memcpy(language, value, length);
    }
}

// Keeps the low eight bits, so a stored 256 reads as 0 and 257 as 1.
uint8_t numberByte(const db::ResultRow &row, int column) {
    return static_cast<uint8_t>(rowNumber(row, column));
}

// The content and user nibbles packed as broadcast: level 1 and user
// nibble 1 in the high halves.
void fillNibble(const db::ResultRow &row, int column, uint8_t &contentByte, uint8_t &userByte) {
    struct NibbleColumn {
        const char *name;
        bool user;
        int shift;
    };
    static const NibbleColumn nibbleColumns[] = {
        {"content_nibble_level_1", false, 4},
        {"content_nibble_level_2", false, 0},
        {"user_nibble_1", true, 4},
        {"user_nibble_2", true, 0},
    };
    for (const NibbleColumn &nibble : nibbleColumns) {
        if (named(row, column, nibble.name)) {
            uint8_t &target = nibble.user ? userByte : contentByte;
            // Masking before the shift keeps a stored value above 15 from spilling into the other
            // nibble.
            const auto value =
                static_cast<uint8_t>((rowNumber(row, column) & 0x0F) << nibble.shift);
            // Only the target half is cleared before it is set, so the two columns may come in
            // either order: level 1 = 5 and then level 2 = 3 take the byte from 0x00 to 0x50 to
            // 0x53.
            target = static_cast<uint8_t>((target & ~(0x0F << nibble.shift)) | value);
        }
    }
}

// This and the other item fillers share the signature of EventItemKind::fillColumn. item must
// point to the record type named in the cast, which the pairing in itemKinds ensures.
void fillEventStatus(const db::ResultRow &row, int column, void *item) {
    auto *status = static_cast<EPG_EventStatus_t *>(item);
    if (named(row, column, "running_status")) {
        status->m_bRunningStatus = numberByte(row, column);
    } else if (named(row, column, "free_CA_mode")) {
        status->m_bFreeCaMode = numberByte(row, column);
    }
}

void fillShortEvent(const db::ResultRow &row, int column, void *item) {
    auto *event = static_cast<EPG_ShortEvent_t *>(item);
    if (named(row, column, "ISO_639_language_code")) {
        fillLanguage(row, column, event->m_acLanguage);
    } else if (named(row, column, "event_name")) {
        // The length stored is that of the text after the cut to EPG_NAME_MAX, so it agrees with
        // what the array holds.
        event->m_bEventNameLen =
            static_cast<uint8_t>(rowText(row, column, event->m_acEventName, EPG_NAME_MAX));
    } else if (named(row, column, "short_event_text_description")) {
        event->m_bDescriptionLen =
            static_cast<uint8_t>(rowText(row, column, event->m_acDescription, EPG_NAME_MAX));
    }
}

void fillExtendedEvent(const db::ResultRow &row, int column, void *item) {
    auto *event = static_cast<EPG_ExtendedEvent_t *>(item);
    if (named(row, column, "ISO_639_language_code")) {
        fillLanguage(row, column, event->m_acLanguage);
    } else if (named(row, column, "extended_event_text_char")) {
        event->m_wTextLen =
            static_cast<uint16_t>(rowText(row, column, event->m_acText, EPG_EXTENDED_TEXT_MAX));
    }
}

void fillContent(const db::ResultRow &row, int column, void *item) {
    auto *content = static_cast<EPG_Content_t *>(item);
    fillNibble(row, column, content->m_bContentNibbles, content->m_bUserNibbles);
}

void fillComponent(const db::ResultRow &row, int column, void *item) {
    auto *component = static_cast<EPG_Component_t *>(item);
    if (named(row, column, "stream_content")) {
        component->m_bStreamContent = numberByte(row, column);
    } else if (named(row, column, "component_type")) {
        component->m_bComponentType = numberByte(row, column);
    } else if (named(row, column, "component_tag")) {
        component->m_bComponentTag = numberByte(row, column);
    } else if (named(row, column, "ISO_639_language_code")) {
        fillLanguage(row, column, component->m_acLanguage);
    } else if (named(row, column, "component_description")) {
        component->m_wDescriptionLen = static_cast<uint16_t>(
            rowText(row, column, component->m_acDescription, EPG_COMPONENT_TEXT_MAX));
    }
}

void fillGenre(const db::ResultRow &row, int column, void *item) {
    auto *genre = static_cast<EPG_Genre_t *>(item);
    // Runs for each column but writes only for the four nibble names, so it does not disturb the
    // language and description handled below.
    fillNibble(row, column, genre->m_bContentNibbles, genre->m_bUserNibbles);
    if (named(row, column, "ISO_639_language_code")) {
        fillLanguage(row, column, genre->m_acLanguage);
    } else if (named(row, column, "content_nibble_description")) {
        genre->m_wDescriptionLen =
            static_cast<uint16_t>(rowText(row, column, genre->m_acDescription, EPG_GENRE_TEXT_MAX));
    }
}

// Ties each kind to its record size and to the filler that casts to that same record. Since
// fillers take a void pointer, a wrong pairing would still compile and then write through the
// wrong layout.
const EventItemKind itemKinds[] = {
    {EPG_ITEM_EVENT_STATUS, sizeof(EPG_EventStatus_t), fillEventStatus},
    {EPG_ITEM_SHORT_EVENT, sizeof(EPG_ShortEvent_t), fillShortEvent},
    {EPG_ITEM_EXTENDED_EVENT, sizeof(EPG_ExtendedEvent_t), fillExtendedEvent},
    {EPG_ITEM_CONTENT, sizeof(EPG_Content_t), fillContent},
    {EPG_ITEM_COMPONENT, sizeof(EPG_Component_t), fillComponent},
    {EPG_ITEM_GENRE, sizeof(EPG_Genre_t), fillGenre},
};

// Ids are cut to 16 bits and the duration to 32, while the start time keeps 64. The spelling
// tansport_stream_id is also the one ServiceRowPairs writes, so it cannot be corrected here alone.
void fillKeyColumn(const db::ResultRow &row, int column, EPG_SingleEvent_t *out) {
    if (named(row, column, "tansport_stream_id")) {
        out->m_wTsId = static_cast<uint16_t>(rowNumber(row, column));
    } else if (named(row, column, "original_network_id")) {
        out->m_wOnId = static_cast<uint16_t>(rowNumber(row, column));
    } else if (named(row, column, "service_id")) {
        out->m_wServiceId = static_cast<uint16_t>(rowNumber(row, column));
    } else if (named(row, column, "event_id")) {
        out->m_wEventId = static_cast<uint16_t>(rowNumber(row, column));
    } else if (named(row, column, "start_time")) {
        out->m_qwStartTime = static_cast<uint64_t>(rowNumber(row, column));
    } else if (named(row, column, "duration")) {
        out->m_dwDuration = static_cast<uint32_t>(rowNumber(row, column));
    }
}

} // namespace

// The null result has to be ruled out before calling fillEventRow, which takes the kind by
// reference.
const EventItemKind *eventItemKindOf(uint32_t itemKind) {
    for (const EventItemKind &kind : itemKinds) {
        if (kind.itemKind == itemKind) {
            return &kind;
        }
    }
    return nullptr;
}

// item needs room for kind.itemSize bytes and stays the caller's: out keeps only the pointer, so
// the item must live as long as out is read.
void fillEventRow(const db::ResultRow &row, const EventItemKind &kind, EPG_SingleEvent_t *out,
                  void *item) {
    out->m_dwItemKind = kind.itemKind;
    out->m_pItem = item;
    for (int column = 0; column < row.columns(); ++column) {
        // Both calls see each column because columns may come in any order; the key names and item
        // names do not overlap, so at most one of them takes it.
        fillKeyColumn(row, column, out);
        kind.fillColumn(row, column, item);
    }
}

namespace {

// Pairs a column name with a pointer to the member it fills, so another one-byte column needs only
// a line in byteColumns.
struct ByteColumn {
    const char *name;
    uint8_t EPG_ServiceInfo_t::*field;
};

const ByteColumn byteColumns[] = {
    {"EIT_schedule_flag", &EPG_ServiceInfo_t::m_bScheduleFlag},
    {"EIT_present_following_flag", &EPG_ServiceInfo_t::m_bPfFlag},
    {"running_status", &EPG_ServiceInfo_t::m_bRunningStatus},
    {"free_CA_mode", &EPG_ServiceInfo_t::m_bFreeCaMode},
    {"service_schedule_version", &EPG_ServiceInfo_t::m_bScheduleVersion},
    {"service_pf_version", &EPG_ServiceInfo_t::m_bPfVersion},
};

} // namespace

void fillServiceInfo(const db::ResultRow &row, EPG_ServiceInfo_t *info) {
    for (int k = 0; k < row.columns(); ++k) {
        const char *name = row.name(k);
        for (const ByteColumn &column : byteColumns) {
            if (std::strcmp(name, column.name) == 0) {
                info->*column.field = static_cast<uint8_t>(rowNumber(row, k));
            }
        }
        // Names are kept apart from the byte table because each fills two fields, the text and its
        // length after the cut.
        if (std::strcmp(name, "service_name") == 0) {
            info->m_bServiceNameLen =
                static_cast<uint8_t>(rowText(row, k, info->m_acServiceName, EPG_NAME_MAX));
        } else if (std::strcmp(name, "service_provider_name") == 0) {
            info->m_bProviderNameLen =
                static_cast<uint8_t>(rowText(row, k, info->m_acProviderName, EPG_NAME_MAX));
        }
    }
}

} // namespace tavello::epg
