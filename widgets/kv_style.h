// The style that paints the volume slider: a thin grey track with the
// green level below the handle, over a nearly transparent strip the height
// of the skin's volume picture. It paints sliders only; no other complex
// control of a widget it is set on is painted.
#ifndef TAVELLO_WIDGETS_KV_STYLE_H
#define TAVELLO_WIDGETS_KV_STYLE_H

#include <QProxyStyle>
#include <QString>

class KvStyle : public QProxyStyle {
    Q_OBJECT

public:
    // A null base style takes the application's style.
    explicit KvStyle(QStyle *style = nullptr);

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget = nullptr) const override;

private:
    QString skinPath_;
};

#endif
