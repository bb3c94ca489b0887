// Lets the renderer draw into a widget that is no video view of its own
// (the automatic scan's preview): whenever the widget gets a native window,
// a video sink is registered for that window's handle; the sink follows the
// widget's size, and the widget shows the latest frame over a black fill.
// The widget's owner keeps handing out the widget's own handle.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_WIDGET_VIDEO_SURFACE_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_WIDGET_VIDEO_SURFACE_H

#include "video_frame_surface.h"

#include <QObject>

class QWidget;

class WidgetVideoSurface : public QObject {
public:
    // A child of the widget: it ends, and no frame arrives any more, before
    // the widget's native window goes.
    explicit WidgetVideoSurface(QWidget *widget);
    ~WidgetVideoSurface() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AttachToWindow();
    // From the renderer's thread: a new frame, or none any more.
    void RepaintSoon();

    QWidget *widget_;
    tavello::dshow::VideoFrameSurface surface_;
};

#endif
