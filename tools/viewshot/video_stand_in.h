// The dark picture that stands for the video behind the views in a shot.
#ifndef TAVELLO_TOOLS_VIEWSHOT_VIDEO_STAND_IN_H
#define TAVELLO_TOOLS_VIEWSHOT_VIDEO_STAND_IN_H

#include <QWidget>

class VideoStandIn : public QWidget {
public:
    explicit VideoStandIn(const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif
