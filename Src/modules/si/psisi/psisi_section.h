// The steps that the PAT, SDT, NIT and PMT parsers share: argument and
// length checks on the locked table of the section, the bookkeeping of
// versions and sections seen, and the order of every parse: the section is
// decoded into its record first, and the record applied after.
#ifndef TAVELLO_SI_PSISI_SECTION_H
#define TAVELLO_SI_PSISI_SECTION_H

#include "mpegts/section.h"
#include "psisi_context_internal.h"
#include "psisi_decode.h"
#include "psisi_reports.h"
#include "psisi_table_slots.h"

namespace tavello::psisi {

using mpegts::SectionHeader;

struct ParserRules {
    const char *name; // the parser's name in its trace lines
    // Header and fixed fields of the table plus the CRC: a shorter section
    // is dropped before any field is read.
    size_t minimumBytes;
    bool testsCurrentNext;
    // Whether the task status and the section's table fit the parser.
    bool (*fits)(uint8_t status, const PSISI_TableInfo &table);
    // Optional: sees every whole section, before the bookkeeping.
    void (*whole)(const ContextView &context, const uint8_t *section, const SectionHeader &header,
                  Outbox &outbox);
};

// A null section or length 0, with the parser's invalid-parameters line.
bool refuseArguments(const char *parser, const uint8_t *section, uint32_t length);
// The locked table of the handle when it fits the parser, its time-out
// restarted; none (after the invalid-data line) when the section is shorter
// than its table needs or than its section length says.
LockedSlot openSectionTable(const ParserRules &rules, uint8_t status, int32_t handle,
                            const uint8_t *section, uint32_t length);
// Takes the version and marks the section; false when the section is not to
// be parsed (not current, or seen before).
bool takeSection(PSISI_TableInfo &table, const SectionHeader &header, bool testsCurrentNext);
// True when every section of the table has been seen; the table then
// starts anew with its next section.
bool finishIfComplete(PSISI_TableInfo &table);

// The steps around one table's parse: a new section of a table that fits
// the parser is decoded (decode(section, length) gives an optional record)
// and then applied (apply(table, context, record, section, header,
// outbox)), with the table locked; what the parse tells other tasks is sent
// once the table is unlocked. The parser's result: -1 for bad arguments,
// else 0.
template <typename Decode, typename Apply>
int runParser(const ParserRules &rules, int32_t handle, const uint8_t *section, uint32_t length,
              Decode decode, Apply apply) {
    if (refuseArguments(rules.name, section, length)) {
        return -1;
    }
    const ContextView context = readContext();
    Outbox outbox;
    {
        LockedSlot table = openSectionTable(rules, context.status, handle, section, length);
        if (!table) {
            return 0;
        }
        const SectionHeader header = mpegts::ReadSectionHeader(section);
        if (rules.whole != nullptr) {
            rules.whole(context, section, header, outbox);
        }
        // The rules let only whole sections through, which every decoder
        // takes.
        if (takeSection(*table, header, rules.testsCurrentNext)) {
            if (const auto record = decode(section, length)) {
                apply(table, context, *record, section, header, outbox);
            }
        }
    }
    outbox.send();
    return 0;
}

} // namespace tavello::psisi

#endif
