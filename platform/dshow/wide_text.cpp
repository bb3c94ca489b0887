// Wide names as narrow text.
#include "wide_text.h"

namespace tavello::dshow {

std::string Narrow(const WCHAR *text) {
    std::string result;
    for (; text != nullptr && *text != L'\0'; ++text) {
        result.push_back(*text > 0 && *text < 0x80 ? static_cast<char>(*text) : '?');
    }
    return result;
}

} // namespace tavello::dshow
