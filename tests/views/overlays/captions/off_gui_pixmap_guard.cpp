/*
 * Check aborts the program on Qt's off-thread pixmap warning and hands other messages to the
 * handler saved in g_next.
 */
#include "off_gui_pixmap_guard.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace tavello::test {

namespace {

QtMessageHandler g_next = nullptr;

void Check(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (message.contains(QLatin1String("not safe to use pixmaps"))) {
        std::fprintf(stderr, "pixmap used off the GUI thread: %s\n", qPrintable(message));
        std::abort();
    }
    if (g_next != nullptr) {
        g_next(type, context, message);
    }
}

} // namespace

void FailOnOffGuiPixmaps() {
    // A second call would save Check as its own successor, and ordinary messages would recurse.
    g_next = qInstallMessageHandler(Check);
}

} // namespace tavello::test
