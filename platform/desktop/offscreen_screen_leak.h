// Qt 5.15's offscreen platform plugin never frees the screen it makes (with
// its QScreen and cursor). Under AddressSanitizer that shows as a leak at
// every exit of a program that runs offscreen; this marks the screen as
// intended, so that leak checking still catches the program's own leaks.
// The player's start calls it (tests run the player offscreen), as do the
// tools and tests that draw offscreen. Header only: the tools need no more of
// the platform than this.
#ifndef TAVELLO_PLATFORM_DESKTOP_OFFSCREEN_SCREEN_LEAK_H
#define TAVELLO_PLATFORM_DESKTOP_OFFSCREEN_SCREEN_LEAK_H

#include <QGuiApplication>
#include <QScreen>

#if defined(TAVELLO_LEAK_CHECKS)
#include <sanitizer/lsan_interface.h>
#endif

namespace tavello::desktop {

// Call once after the QGuiApplication (or QApplication) is made.
inline void IgnoreOffscreenScreenLeak() {
#if defined(TAVELLO_LEAK_CHECKS)
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
        for (QScreen *screen : QGuiApplication::screens()) {
            __lsan_ignore_object(screen->handle());
        }
    }
#endif
}

} // namespace tavello::desktop

#endif
