// Qt 5.15's offscreen platform plugin never frees the screen it makes (with
// its QScreen and cursor). Under AddressSanitizer that shows as a leak at
// every exit of a program that runs offscreen; this marks the screen as
// intended, so that leak checking still catches the program's own leaks.
#ifndef TAVELLO_TOOLS_SKINGEN_OFFSCREEN_SCREEN_H
#define TAVELLO_TOOLS_SKINGEN_OFFSCREEN_SCREEN_H

#include <QGuiApplication>
#include <QScreen>

// GCC says it builds with AddressSanitizer by a macro, clang by a feature.
#if defined(__SANITIZE_ADDRESS__)
#define TAVELLO_OFFSCREEN_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAVELLO_OFFSCREEN_LEAK_CHECK 1
#endif
#endif

#if defined(TAVELLO_OFFSCREEN_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace tavello::skingen {

// Call once after the QGuiApplication (or QApplication) is made.
inline void KeepOffscreenScreen() {
#if defined(TAVELLO_OFFSCREEN_LEAK_CHECK)
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        for (QScreen *screen : QGuiApplication::screens()) {
            __lsan_ignore_object(screen->handle());
        }
    }
#endif
}

} // namespace tavello::skingen

#endif
