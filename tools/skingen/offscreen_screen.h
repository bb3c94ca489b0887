// Qt 5.15's offscreen platform plugin never frees the screen it makes (with
// its QScreen and cursor). Under AddressSanitizer that shows as a leak at
// every exit of a program that runs offscreen; this marks the screen as
// intended, so that leak checking still catches the program's own leaks.
#ifndef TAVELLO_TOOLS_SKINGEN_OFFSCREEN_SCREEN_H
#define TAVELLO_TOOLS_SKINGEN_OFFSCREEN_SCREEN_H

#include <QGuiApplication>
#include <QScreen>

#if defined(TAVELLO_LEAK_CHECKS)
#include <sanitizer/lsan_interface.h>
#endif

namespace tavello::skingen {

// Call once after the QGuiApplication (or QApplication) is made.
inline void KeepOffscreenScreen() {
#if defined(TAVELLO_LEAK_CHECKS)
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        for (QScreen *screen : QGuiApplication::screens()) {
            __lsan_ignore_object(screen->handle());
        }
    }
#endif
}

} // namespace tavello::skingen

#endif
