// A label that reports a left click (on release).
#ifndef TAVELLO_WIDGETS_MEDIA_INFO_LOGO_H
#define TAVELLO_WIDGETS_MEDIA_INFO_LOGO_H

#include <QLabel>

class MediaInfoLogo : public QLabel {
    Q_OBJECT

public:
    explicit MediaInfoLogo(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

#endif
