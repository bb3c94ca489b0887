#include "psisi_section.h"

#include "runtime/apptimer.h"
#include "runtime/sm_trace.h"

namespace tavello::psisi {

namespace {

constexpr size_t kSectionLengthBytes = 3;

uint16_t sectionLengthOf(const uint8_t *section) {
    return SM_ReadU16BE(section + 1) & 0x0FFF;
}

bool isWhole(const ParserRules &rules, const uint8_t *section, uint32_t length) {
    if (length < rules.minimumBytes) {
        return false;
    }
    const size_t total = size_t{sectionLengthOf(section)} + kSectionLengthBytes;
    return total >= rules.minimumBytes && length >= total;
}

} // namespace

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
    if (!isWhole(rules, section, length)) {
        const unsigned sectionLength = length >= kSectionLengthBytes ? sectionLengthOf(section) : 0;
        sm_trace_l4(TRACE_MOD_PSISI, "%s()- invalid data, section lenth is %u, dataLen is %u. \r\n",
                    rules.name, sectionLength, static_cast<unsigned>(length));
        return LockedSlot();
    }
    return slot;
}

SectionHeader readHeader(const uint8_t *section) {
    SectionHeader header{};
    header.sectionLength = sectionLengthOf(section);
    header.extension = SM_ReadU16BE(section + 3);
    header.version = (section[5] >> 1) & 0x1F;
    header.currentNext = (section[5] & 0x01) != 0;
    header.number = section[6];
    header.lastNumber = section[7];
    return header;
}

bool takeSection(PSISI_TableInfo &table, const SectionHeader &header, bool testsCurrentNext) {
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
    table.state.version = kNoVersion;
    return true;
}

ByteSpan withoutCrc(const uint8_t *section, const SectionHeader &header) {
    return ByteSpan{section, size_t{header.sectionLength} + kSectionLengthBytes - kCrcBytes};
}

} // namespace tavello::psisi
