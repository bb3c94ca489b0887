/*
 * Converts between the search screen's texts and checked numbers. A frequency goes through
 * FrequencyKilohertzText and then ManualFrequencyKhz, a bandwidth through BandwidthText and then
 * ManualBandwidthMhz.
 */
#include "manual_frequency_text.h"

namespace {

const QString kUnit = QStringLiteral("MHZ");

constexpr int kKilohertzDigits = 6;
// Rules out six-digit texts with a leading zero, such as "047000".
constexpr uint32_t kLowestKhz = 100000;
constexpr uint8_t kBandwidthsMhz[] = {5, 6, 7, 8, 10};

// Decimal digits only: no sign, blank or other form QString's number
// reading would take.
bool IsDigits(const QString &text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return !text.isEmpty();
}

QString WithoutUnit(const QString &text) {
    if (!text.endsWith(kUnit, Qt::CaseSensitive)) {
        return text;
    }
    QString bare = text;
    return bare.remove(kUnit, Qt::CaseSensitive);
}

} // namespace

QString FrequencyKilohertzText(const QString &text) {
    return WithoutUnit(text) + QStringLiteral("000");
}

QString FrequencyDisplayForm(const QString &text) {
    return text.endsWith(kUnit, Qt::CaseSensitive) ? text : text + kUnit;
}

QString BandwidthText(const QString &text) {
    return WithoutUnit(text);
}

std::optional<uint32_t> ManualFrequencyKhz(const QString &kilohertz) {
    // The fixed length also keeps toUInt from overflowing. A typed "47" arrives as "47000", has
    // five digits and is refused.
    if (kilohertz.size() != kKilohertzDigits || !IsDigits(kilohertz)) {
        return std::nullopt;
    }
    const uint32_t value = kilohertz.toUInt();
    return value >= kLowestKhz ? std::optional<uint32_t>(value) : std::nullopt;
}

std::optional<uint8_t> ManualBandwidthMhz(const QString &bandwidth) {
    // Two digits are enough for the largest entry, 10; "08" passes and gives 8.
    if (!IsDigits(bandwidth) || bandwidth.size() > 2) {
        return std::nullopt;
    }
    const uint32_t value = bandwidth.toUInt();
    for (const uint8_t known : kBandwidthsMhz) {
        if (value == known) {
            return known;
        }
    }
    return std::nullopt;
}
