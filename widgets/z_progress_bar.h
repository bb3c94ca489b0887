// A progress bar that reports half its height on every resize, so that its
// view can round its corners to fit.
#ifndef TAVELLO_WIDGETS_Z_PROGRESS_BAR_H
#define TAVELLO_WIDGETS_Z_PROGRESS_BAR_H

#include <QProgressBar>

class ZProgressBar : public QProgressBar {
    Q_OBJECT

public:
    explicit ZProgressBar(QWidget *parent = nullptr);

signals:
    void RadiusChange(int nValue);

protected:
    void resizeEvent(QResizeEvent *event) override;
};

#endif
