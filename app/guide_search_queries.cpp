/*
 * Supplies the pieces that QueryRows and the query functions work with. Conditions gathers columns
 * and values, and Block lays them out as the structures the guide reads; BlockOf and Release let
 * QueryRows treat event and service outputs alike. The row readers at the end check a row's kind
 * before they hand out its item.
 */
#include "guide_search_queries.h"

QByteArray TextValue(const QString &text, int maxBytes) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > maxBytes) {
        int cut = maxBytes;
        // The byte at cut is the first one dropped; while it continues a character, the cut moves
        // back to that character's lead byte. With maxBytes 3, "aaä" (61 61 C3 A4) goes from cut 3
        // to 2 and leaves "aa".
        while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80) {
            --cut;
        }
        bytes.truncate(cut);
    }
    return bytes;
}

QByteArray Decimal(int value) {
    return QByteArray::number(value);
}

Conditions &Conditions::Add(const char *column, const QByteArray &value) {
    // Only the pointer is kept, so the column name must outlive this object, as a string literal
    // does.
    m_columns.push_back(column);
    m_values.push_back(value);
    return *this;
}

Conditions &Conditions::AddIds(uint16_t originalNetworkId, uint16_t transportStreamId,
                               uint16_t serviceId) {
    return Add("original_network_id", Decimal(originalNetworkId))
        .Add("tansport_stream_id", Decimal(transportStreamId))
        .Add("service_id", Decimal(serviceId));
}

// The block points into this object, which must therefore outlive the query. Call it after the
// last Add: a pair added later is not in the block.
EPG_QueryCondition *Conditions::Block() {
    m_pairs.clear();
    for (size_t i = 0; i < m_columns.size(); ++i) {
        m_pairs.push_back(DB_FieldPair{m_columns[i], m_values[i].constData(), 0});
    }
    // Taken once all pairs are in, because a growing vector moves its elements.
    m_block = EPG_QueryCondition{EPG_CONDITION_PAIRS, 0, static_cast<uint32_t>(m_pairs.size()),
                                 m_pairs.data()};
    return &m_block;
}

const EPG_EventResults_t *BlockOf(const EPG_OutputEvent &output) {
    return output.m_dwBlockCount > 0 && output.m_pstBlocks != nullptr &&
                   output.m_pstBlocks[0].m_pRows != nullptr
               ? &output.m_pstBlocks[0]
               : nullptr;
}

// A service output has a single block and no block count to check.
const EPG_EventResults_t *BlockOf(const EPG_OutputService &output) {
    return output.m_pstBlock != nullptr && output.m_pstBlock->m_pRows != nullptr ? output.m_pstBlock
                                                                                 : nullptr;
}

void Release(EPG_OutputEvent &output) {
    if (output.m_pstBlocks != nullptr) {
        EPG_FreeOutputEvent(&output);
    }
    // QueryRows releases before each attempt and at its end; the zeroed pointer makes a repeated
    // release skip the free.
    output = EPG_OutputEvent{};
}

void Release(EPG_OutputService &output) {
    if (output.m_pstBlock != nullptr) {
        EPG_FreeOutputService(&output);
    }
    output = EPG_OutputService{};
}

void NoWait() {}

ServiceRows QueryServices(uint32_t matchMode, Conditions &conditions) {
    const EPG_ServiceQuery query{EPG_SERVICE_RESULT_ROWS_TOO, matchMode, conditions.Block()};
    // The lambda refers to the local query, which is fine because QueryRows runs it inside its
    // constructor and does not keep it.
    return ServiceRows([&](EPG_OutputService *out) { return EPG_QueryServices(&query, out); },
                       &NoWait);
}

const EPG_ShortEvent_t *ShortEventOf(const EPG_SingleEvent_t &row) {
    return row.m_dwItemKind == EPG_ITEM_SHORT_EVENT
               ? static_cast<const EPG_ShortEvent_t *>(row.m_pItem)
               : nullptr;
}

int GenreByteOf(const EPG_SingleEvent_t &row) {
    // Covers both genre kinds below, whose byte sits in different structures.
    if (row.m_pItem == nullptr) {
        return -1;
    }
    if (row.m_dwItemKind == EPG_ITEM_CONTENT) {
        return static_cast<const EPG_Content_t *>(row.m_pItem)->m_bContentNibbles;
    }
    if (row.m_dwItemKind == EPG_ITEM_GENRE) {
        return static_cast<const EPG_Genre_t *>(row.m_pItem)->m_bContentNibbles;
    }
    return -1;
}

const EPG_ServiceInfo_t *ServiceInfoOf(const EPG_SingleService_t &row) {
    return row.m_dwItemKind == EPG_ITEM_SERVICE ? row.m_pstItem : nullptr;
}
