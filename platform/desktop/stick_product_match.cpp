// Parsing of the identity texts udev and sysfs give.
#include "stick_product_match.h"

#include "stick_identity.h"

#include <cerrno>
#include <cstdlib>

namespace tavello::desktop {

namespace {

// One hex number of at most four digits ending at the given terminator;
// false on anything else.
bool parseHexId(const char *text, char terminator, unsigned *value, const char **end) {
    char *stop = nullptr;
    errno = 0;
    unsigned long parsed = std::strtoul(text, &stop, 16);
    if (stop == text || errno != 0 || parsed > 0xFFFF || *stop != terminator) {
        return false;
    }
    *value = static_cast<unsigned>(parsed);
    *end = stop;
    return true;
}

bool isStick(unsigned vendorId, unsigned productId) {
    return usb::isStickIdentity(static_cast<uint16_t>(vendorId), static_cast<uint16_t>(productId));
}

// Sysfs attribute files end in a newline.
char attributeEnd(const char *text) {
    const char *end = text;
    while (*end != '\0' && *end != '\n') {
        ++end;
    }
    return *end;
}

} // namespace

bool isStickProductProperty(const char *product) {
    unsigned vendorId = 0;
    unsigned productId = 0;
    const char *rest = nullptr;
    return product != nullptr && parseHexId(product, '/', &vendorId, &rest) &&
           parseHexId(rest + 1, '/', &productId, &rest) && isStick(vendorId, productId);
}

bool isStickIdAttributes(const char *idVendor, const char *idProduct) {
    unsigned vendorId = 0;
    unsigned productId = 0;
    const char *rest = nullptr;
    return idVendor != nullptr && idProduct != nullptr &&
           parseHexId(idVendor, attributeEnd(idVendor), &vendorId, &rest) &&
           parseHexId(idProduct, attributeEnd(idProduct), &productId, &rest) &&
           isStick(vendorId, productId);
}

} // namespace tavello::desktop
