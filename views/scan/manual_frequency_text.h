// The texts in which the manual search screen hands a frequency and a
// bandwidth to the main window. The frequency boxes hold "474MHZ"; a
// typed frequency may lack the unit. All unit tests are case-sensitive.
#ifndef TAVELLO_VIEWS_SCAN_MANUAL_FREQUENCY_TEXT_H
#define TAVELLO_VIEWS_SCAN_MANUAL_FREQUENCY_TEXT_H

#include <QString>

#include <cstdint>
#include <optional>

// The decimal kilohertz text: every "MHZ" removed when the text ends with
// it, then "000" appended ("474MHZ" and "474" both give "474000").
QString FrequencyKilohertzText(const QString &text);

// The form the frequency box lists: the text itself when it ends with
// "MHZ", else the text followed by "MHZ".
QString FrequencyDisplayForm(const QString &text);

// The bandwidth in MHz as text: every "MHZ" removed when the text ends
// with it ("8MHZ" gives "8"), else the text as it is.
QString BandwidthText(const QString &text);

// The frequency a kilohertz text names when it is one the screen tunes:
// six decimal digits from 100000 to 999999 (three digits of MHz followed
// by "000"); none for any other text.
std::optional<uint32_t> ManualFrequencyKhz(const QString &kilohertz);

// The bandwidth a bandwidth text (without "MHZ") names when it is one of
// the whole-MHz bandwidths of a terrestrial channel: 5, 6, 7, 8 or 10;
// none for any other text.
std::optional<uint8_t> ManualBandwidthMhz(const QString &bandwidth);

#endif
