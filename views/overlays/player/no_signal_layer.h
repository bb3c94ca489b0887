// The overlay over the video while the tuned channel has no signal: a
// headline, an antenna hint and a help line whose links to the service's
// web site a click on "Require assistance?" reveals. The content stays in a
// centred 16:9 area; the fonts follow the scale factor the main window sets.
// The texts follow the display language (RetranslateTexts).
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_NO_SIGNAL_LAYER_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_NO_SIGNAL_LAYER_H

#include "ui_no_signal_layer.h"

#include <QRect>
#include <QString>
#include <QWidget>

class NoSignalLayer : public QWidget, public Ui_NoSignalLayer {
    Q_OBJECT

public:
    explicit NoSignalLayer(QWidget *parent = nullptr);

    void SetScaleFactor(double scale);
    // The texts in the current display language.
    void RetranslateTexts();

    // The 16:9 area (at 0,0) for an overlay of the given width and height.
    static QRect CalcVideoRect(int width, int height);

private slots:
    void on_helpTextButton_clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void HideHelpLinks();
    void ApplyFontSizes();
    QString FontSizeStyle(int pixels) const;

    // Until the main window's first SetScaleFactor, the design sizes.
    double m_dScale = 1.0;
};

#endif
