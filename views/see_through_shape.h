// Translucent top-level windows show what lies beneath them only where a
// compositing manager blends them in. Without one the X server shows their
// transparent pixels as black, over whatever they cover. A window that has
// see-through parts therefore keeps, while the screen is not composited,
// its shape to the parts that must be seen (a strip of drop shadow is left
// out, so that the panel beside it shows; a page over the picture keeps
// only its text and buttons), and its whole rectangle while it is. The
// question is asked again at each show and resize and whenever the window's
// owner reshapes it, so a compositing manager started or ended while the
// program runs takes effect at the next of them.
// See docs/decisions/0030-see-through-windows-are-shaped.md.
#ifndef TAVELLO_VIEWS_SEE_THROUGH_SHAPE_H
#define TAVELLO_VIEWS_SEE_THROUGH_SHAPE_H

#include <QObject>
#include <QRegion>

#include <functional>

class QImage;
class QPoint;
class QWidget;

// Whether translucent windows are blended in: a compositing manager runs
// on the X screen. Platforms other than X (the offscreen one of the tests
// and tools) count as composited: their windows are never shaped.
bool ScreenComposites();

// The pixels of the picture at least half opaque, with the picture's top
// left corner at `at`: what stays visible when the screen cannot blend.
QRegion SolidPixels(const QImage &picture, const QPoint &at);

// The window's rectangle without the strip of `stripWidth` pixels at its
// right edge.
QRegion WithoutRightStrip(const QWidget &window, int stripWidth);

class SeeThroughShape : public QObject {
public:
    // The parts that must be seen, in the window's coordinates.
    using ShownParts = std::function<QRegion()>;

    // A child of window; shapes it at each of its shows and resizes.
    SeeThroughShape(QWidget *window, ShownParts shown);

    // Shapes the window now (its shown parts changed).
    void Update();
    // Shapes it once the event loop has laid out and polished what changed;
    // several calls before then shape it once.
    void UpdateSoon();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *window_;
    ShownParts shown_;
    bool updatePending_ = false;
    bool updating_ = false;
};

// The usual case: a panel whose right strip of stripWidth pixels holds
// only its drop shadow, over the panel beside it.
void LeaveShadowStripOutUnlessComposited(QWidget *panel, int stripWidth);

#endif
