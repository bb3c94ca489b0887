// Recognises the receiver stick in the identity texts the system gives
// about a USB device.
#ifndef TAVELLO_PLATFORM_DESKTOP_STICK_PRODUCT_MATCH_H
#define TAVELLO_PLATFORM_DESKTOP_STICK_PRODUCT_MATCH_H

namespace tavello::desktop {

// A udev PRODUCT property: "vendor/product/release" in hex without leading
// zeros, e.g. "2012/813/100".
bool isStickProductProperty(const char *product);
// The sysfs attribute texts idVendor and idProduct, e.g. "2012" and "0813".
bool isStickIdAttributes(const char *idVendor, const char *idProduct);

} // namespace tavello::desktop

#endif
