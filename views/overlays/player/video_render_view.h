// The widget the decoded picture is drawn into. Its native window handle is
// what the main window gives the play-control task as the video window; the
// renderer draws each frame into it through a video sink registered for
// that handle. Until the first frame, and once the renderer has lost its
// picture source (a service without video), it paints nothing over the
// background the main window sets. Every resize emits viewResize(), so that the main
// window can hand the handle over again.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_VIDEO_RENDER_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_VIDEO_RENDER_VIEW_H

#include "video_frame_surface.h"

#include <QWidget>

class VideoRenderView : public QWidget {
    Q_OBJECT

public:
    explicit VideoRenderView(QWidget *parent = nullptr);
    // Unregisters the sink first: no frame arrives once the destructor runs
    // on.
    ~VideoRenderView() override;

signals:
    void viewResize();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Emits viewResize() once; the base handler is not run.
    void resizeEvent(QResizeEvent *event) override;

private:
    // From the renderer's thread: a new frame, or none any more.
    void RepaintSoon();
    void FollowFrameCover();

    tavello::dshow::VideoFrameSurface surface_;
};

#endif
