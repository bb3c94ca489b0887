// Pin and filter names are wide text; the names our filters give and the
// text views and logs show are plain ASCII.
#ifndef TAVELLO_DSHOW_WIDE_TEXT_H
#define TAVELLO_DSHOW_WIDE_TEXT_H

#include "com_types.h"

#include <string>

namespace tavello::dshow {

inline std::wstring Widen(const std::string &text) {
    return std::wstring(text.begin(), text.end());
}

// Characters above 0x7F become '?'.
std::string Narrow(const WCHAR *text);

} // namespace tavello::dshow

#endif
