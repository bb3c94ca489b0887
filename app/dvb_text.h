// Texts of the DVB service information (service and provider names, event
// titles and descriptions) as Qt strings. The first byte chooses the
// character table (EN 300 468, annex A); a text without a selector byte is
// read with the default table (ISO/IEC 6937 with the euro sign). The control
// codes are cleaned after a selector.
// Both functions are pure and may be called from any thread.
#ifndef TAVELLO_APP_DVB_TEXT_H
#define TAVELLO_APP_DVB_TEXT_H

#include <QString>

#include <cstddef>

// A text of at most length bytes that ends at its first NUL byte, or at
// length; after a complete three-byte selector (0x10 and the two bytes
// naming the ISO 8859 part, which may hold NUL bytes) it runs to the next
// NUL. Never reads past length. Null or an empty text gives " "; a lone
// selector gives "".
QString DvbStringToQString(const char *text, size_t length);

// A NUL-terminated text. A text that starts with 0x10 has its two selector
// bytes read whatever they hold (the first is normally 0x00); it ends there
// when the second is NUL.
QString DvbStringToQString(const char *text);

#endif
