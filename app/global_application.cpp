#include "global_application.h"

#include "drag_out_list.h"

#include <QEvent>

namespace {

GlobalApplication *g_application = nullptr;

} // namespace

GlobalApplication::GlobalApplication(int &argc, char **argv) : QApplication(argc, argv) {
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
