// Texts of the conditional-access system (mails, fingerprints, the
// module's enquiry prompts) arrive as 8-bit bytes in the code page the
// player was made for: Windows-1252, the Western European code page of a
// German Windows. They are decoded here the same on every platform.
#ifndef TAVELLO_APP_WINDOWS_1252_TEXT_H
#define TAVELLO_APP_WINDOWS_1252_TEXT_H

#include <QString>

#include <cstddef>

// The text of at most length bytes, ending at its first NUL byte inside
// them; never reads past length. A null text gives an empty string. The five
// bytes that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the C1 control characters of the same value, as on Windows.
QString Windows1252ToQString(const char *text, size_t length);

#endif
