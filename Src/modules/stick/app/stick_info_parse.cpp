#include "stick_info_parse.h"

#include "runtime/sm_trace.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

namespace tavello::stickinfo {

namespace {

constexpr std::string_view kSeparator = "##";
constexpr size_t kChipIdDigits = 8;
constexpr size_t kServiceIdDigits = 11;
constexpr size_t kCaIdDigits = 10;

// A read position in an answer text.
class TextCursor {
public:
    TextCursor(const uint8_t *text, uint32_t length)
        : rest_(reinterpret_cast<const char *>(text), text != nullptr ? length : 0) {}

    bool atEnd() const { return rest_.empty(); }
    size_t remaining() const { return rest_.size(); }

    // The text up to the next separator, moving past it; nothing, and no
    // move, when there is none.
    std::string_view fieldIfSeparated() {
        const size_t at = rest_.find(kSeparator);
        if (at == std::string_view::npos) {
            return {};
        }
        std::string_view field = rest_.substr(0, at);
        rest_.remove_prefix(at + kSeparator.size());
        return field;
    }

    // The text up to the next separator, moving past it, or all the rest.
    std::string_view fieldOrRest() {
        const size_t at = rest_.find(kSeparator);
        std::string_view field = rest_.substr(0, at);
        rest_.remove_prefix(at == std::string_view::npos ? rest_.size() : at + kSeparator.size());
        return field;
    }

    // Moves past the next separator; false, with no move, when there is none.
    bool skipSeparator() {
        const size_t at = rest_.find(kSeparator);
        if (at == std::string_view::npos) {
            return false;
        }
        rest_.remove_prefix(at + kSeparator.size());
        return true;
    }

    // The leading digits among the next width characters, without moving.
    uint64_t peekNumber(size_t width, int base) const {
        uint64_t value = 0;
        for (char c : rest_.substr(0, width)) {
            const int digit = digitValue(c, base);
            if (digit < 0) {
                break;
            }
            value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
        }
        return value;
    }

private:
    static int digitValue(char c, int base) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        return digit < base ? digit : -1;
    }

    std::string_view rest_;
};

template <size_t Size> void putField(char (&slot)[Size], std::string_view text) {
    const size_t count = std::min(text.size(), Size - 1);
    std::copy_n(text.begin(), count, slot);
    slot[count] = '\0';
}

// Service id, bouquet, CA id and CA version; false when the text ends
// before all four are read.
bool readCaFields(TextCursor &cursor, customise_info_t *out) {
    std::snprintf(out->m_acField[0], CUSTOMISE_INFO_FIELD_SIZE, "%011" PRIu64,
                  cursor.peekNumber(kServiceIdDigits, 10));
    if (!cursor.skipSeparator()) {
        return false;
    }
    putField(out->m_acField[1], cursor.fieldOrRest());
    if (cursor.atEnd()) {
        return false;
    }
    const uint64_t caId = std::min<uint64_t>(cursor.peekNumber(kCaIdDigits, 10),
                                             std::numeric_limits<uint32_t>::max());
    std::snprintf(out->m_acField[2], CUSTOMISE_INFO_FIELD_SIZE, "%010" PRIu64, caId);
    if (!cursor.skipSeparator()) {
        return false;
    }
    putField(out->m_acField[3], cursor.fieldOrRest());
    return !cursor.atEnd();
}

// Skips the brand and model of the answer (the record has its own), then
// software version, boot loader version and serial number.
void readDeviceFields(TextCursor &cursor, customise_info_t *out) {
    if (!cursor.skipSeparator() || !cursor.skipSeparator()) {
        return;
    }
    putField(out->m_acField[6], cursor.fieldOrRest());
    putField(out->m_acField[7], cursor.fieldOrRest());
    putField(out->m_acField[8], cursor.fieldOrRest());
}

} // namespace

void parseDongleInfo(const uint8_t *text, uint32_t length, dongle_info *out) {
    std::memset(out, 0, sizeof(*out));
    TextCursor cursor(text, length);
    for (int field = 0; field < 3; ++field) {
        putField(out->m_acField[field], cursor.fieldIfSeparated());
    }
    if (cursor.remaining() < kChipIdDigits) {
        return;
    }
    const auto chipId = static_cast<uint32_t>(cursor.peekNumber(kChipIdDigits, 16));
    std::snprintf(out->m_acField[3], DONGLE_INFO_FIELD_SIZE, "%08X", chipId);
    SAS_GetCDSNString(out->m_acField[4], DONGLE_INFO_FIELD_SIZE, chipId);
}

void parseCustomiseInfo(const uint8_t *text, uint32_t length, customise_info_t *out) {
    std::memset(out, 0, sizeof(*out));
    putField(out->m_acField[4], "VELANOR");
    putField(out->m_acField[5], "USB TV-Stick");
    TextCursor cursor(text, length);
    if (readCaFields(cursor, out)) {
        readDeviceFields(cursor, out);
    }
}

} // namespace tavello::stickinfo

extern "C" int SAS_GetCDSNString(char *output, uint32_t size, uint32_t chipId) {
    if (output == nullptr || size < CDSN_LENGTH) {
        sm_trace_l4(TRACE_MOD_SAS, "SAS_GetCDSNString()error, Invalid parameters\r\n");
        return -1;
    }
    std::memset(output, 0, size);
    char digits[CDSN_LENGTH + 1];
    std::snprintf(digits, sizeof(digits), "%010" PRIu64, (uint64_t{1} << 32) + chipId);
    // Luhn check digit: weight 1 at the even positions from the left, 2 at
    // the odd ones; the digit sums of the products are added up.
    int total = 0;
    for (int i = 0; i < CDSN_LENGTH - 1; ++i) {
        const int product = (digits[i] - '0') * (i % 2 == 0 ? 1 : 2);
        total += product / 10 + product % 10;
    }
    digits[CDSN_LENGTH - 1] = static_cast<char>('0' + (10 - total % 10) % 10);
    std::memcpy(output, digits, CDSN_LENGTH);
    return 0;
}
