// The vertical volume slider: a left press sets the value of the pressed
// point at once (the handle is never dragged); only the Up and Down keys
// move it.
#ifndef TAVELLO_WIDGETS_KV_SLIDER_H
#define TAVELLO_WIDGETS_KV_SLIDER_H

#include <QSlider>

class KvSlider : public QSlider {
    Q_OBJECT

public:
    explicit KvSlider(QWidget *parent = nullptr);

    // The value a left press at y sets on a slider of that height and
    // maximum, before the slider clamps it to its range. The top 10 pixels
    // are the maximum; a slider 10 pixels high or less gives the maximum
    // everywhere.
    static int PressValue(int y, int height, int maximum);

signals:
    void MousePressSig();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

#endif
