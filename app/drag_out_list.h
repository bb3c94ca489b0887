// A list that a drag can leave: it is told of every mouse-button release in
// the program, wherever the button is let go, so that it can finish the
// drag. The channel-sorting page's custom list is one.
#ifndef TAVELLO_APP_DRAG_OUT_LIST_H
#define TAVELLO_APP_DRAG_OUT_LIST_H

#include <QtPlugin>

class QEvent;

class DragOutList {
public:
    virtual ~DragOutList() = default;
    // Called with the release event before any widget sees it; the event
    // must not be changed.
    virtual void FinishDragOut(QEvent *event) = 0;
};

Q_DECLARE_INTERFACE(DragOutList, "tavello.DragOutList")

#endif
