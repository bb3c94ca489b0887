// The texts in which the manual search screen hands a frequency and a
// bandwidth to the main window. The frequency boxes hold "474MHZ"; a
// typed frequency may lack the unit. All unit tests are case-sensitive.
#ifndef TAVELLO_VIEWS_SCAN_MANUAL_FREQUENCY_TEXT_H
#define TAVELLO_VIEWS_SCAN_MANUAL_FREQUENCY_TEXT_H

#include <QString>

// The decimal kilohertz text: every "MHZ" removed when the text ends with
// it, then "000" appended ("474MHZ" and "474" both give "474000").
QString FrequencyKilohertzText(const QString &text);

// The form the frequency box lists: the text itself when it ends with
// "MHZ", else the text followed by "MHZ".
QString FrequencyDisplayForm(const QString &text);

// The bandwidth in MHz as text: every "MHZ" removed when the text ends
// with it ("8MHZ" gives "8"), else the text as it is.
QString BandwidthText(const QString &text);

#endif
