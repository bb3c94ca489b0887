/*
 * Decides whether a section gets parsed and when its table is complete. runParser calls
 * refuseArguments before taking any lock, then openSectionTable for the locked slot and
 * takeSection to skip what is not to be decoded; a parser's apply step ends with finishIfComplete.
 */
#include "psisi_section.h"

#include "runtime/apptimer.h"
#include "runtime/sm_trace.h"

namespace tavello::psisi {

bool refuseArguments(const char *parser, const uint8_t *section, uint32_t length) {
    if (section != nullptr && length != 0) {
        return false;
    }
    sm_trace_l4(TRACE_MOD_PSISI, "%s()- invalid parameters. \r\n", parser);
    return true;
}

LockedSlot openSectionTable(const ParserRules &rules, uint8_t status, int32_t handle,
                            const uint8_t *section, uint32_t length) {
    LockedSlot slot = lockSlotByHandle(handle);
    if (!slot || !rules.fits(status, *slot)) {
        return LockedSlot();
    }
    // The time-out measures the time since the table's last section.
    if (slot->timeoutMs != 0) {
        TIMER_StartAppTimer(slot->timerId);
    }
    // Checked after the timer restart, so a section that is cut short still counts as a sign of
    // life.
    if (!SectionWithoutCrc(section, length, rules.minimumBytes)) {
        // A length below the section head has no length field to read, so the trace shows 0.
        const unsigned sectionLength =
            length >= mpegts::kSectionHeadBytes ? mpegts::SectionLength(section) : 0;
        sm_trace_l4(TRACE_MOD_PSISI, "%s()- invalid data, section lenth is %u, dataLen is %u. \r\n",
                    rules.name, sectionLength, static_cast<unsigned>(length));
        return LockedSlot();
    }
    return slot;
}

bool takeSection(PSISI_TableInfo &table, const SectionHeader &header, bool testsCurrentNext) {
    // Must precede the repeat test, or the marks of an old version would make new sections look
    // seen.
    takeVersion(table.state, header.version);
    if (testsCurrentNext && !header.currentNext) {
        return false;
    }
    setLastSectionNumber(table.state, header.lastNumber);
    return !isRepeatedSection(table.state, header.number);
}

bool finishIfComplete(PSISI_TableInfo &table) {
    if (!hasAllSections(table.state)) {
        return false;
    }
    // A section's version has 5 bits and never equals 0xFF, so the next section clears the marks.
    table.state.version = kNoVersion;
    return true;
}

} // namespace tavello::psisi
