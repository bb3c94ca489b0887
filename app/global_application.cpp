#include "global_application.h"

#include "drag_out_list.h"

#include <QEvent>

namespace {

GlobalApplication *g_application = nullptr;

// The dispatcher is chosen when the base class is made, so the choice comes
// in with its first argument.
int &WithQtEventDispatcher(int &argc) {
    UseQtEventDispatcher();
    return argc;
}

} // namespace

void UseQtEventDispatcher() {
    if (!qEnvironmentVariableIsSet("QT_NO_GLIB")) {
        qputenv("QT_NO_GLIB", "1");
    }
}

GlobalApplication::GlobalApplication(int &argc, char **argv)
    : QApplication(WithQtEventDispatcher(argc), argv) {
    g_application = this;
}

GlobalApplication::~GlobalApplication() = default;

GlobalApplication *GlobalApplication::instance() {
    return g_application;
}

void GlobalApplication::SetDragList(QObject *list) {
    dragList_ = list;
}

bool GlobalApplication::notify(QObject *receiver, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *list = qobject_cast<DragOutList *>(dragList_.data())) {
            list->FinishDragOut(event);
        }
    }
    return QApplication::notify(receiver, event);
}
