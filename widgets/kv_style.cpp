/*
 * Paints a slider from the groove and handle rectangles that the style reports. Three fills go
 * over each other: the strip, the grey track and the green level, so their order matters. The skin
 * path is read once, in the constructor, and a style that already exists keeps it.
 */
#include "kv_style.h"

#include "kv_player_manager.h"
#include "native_path.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QStyleOptionSlider>

KvStyle::KvStyle(QStyle *style)
    : QProxyStyle(style), skinPath_(KvPlayerManager::GetInstance()->GetSkinPath()) {}

void KvStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                                 QPainter *painter, const QWidget *widget) const {
    if (control != CC_Slider) {
        return;
    }
    const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option);
    if (slider == nullptr) {
        return;
    }
    const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
    const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
    painter->save();
    // Only the picture's height is used. A picture that cannot be loaded has height 0, which
    // leaves the strip empty.
    const int pictureHeight =
        QImage(skinPath_ + NativePath(QStringLiteral("image/SimpleInfo/volume-black.png")))
            .height();
    if ((slider->subControls & SC_SliderGroove) && groove.isValid() && handle.isValid()) {
        const int halfWidth = groove.width() / 2;
        painter->fillRect(
            QRect(groove.x(), groove.y() + handle.height(), groove.width(), pictureHeight),
            QColor(0, 0, 0, 1));
        painter->fillRect(
            QRect(groove.x() + halfWidth - 5, groove.y() + handle.height(), 10, groove.height()),
            QColor(QStringLiteral("#9098a6")));
        // With a groove from 0 of height 100 and a handle at 40 of height 20, the green runs from
        // 60 to 120; the grey track, from 20, ends at 120 too.
        painter->fillRect(QRect(handle.x() + halfWidth - 5, handle.y() + handle.height(), 10,
                                groove.height() - handle.y()),
                          QColor(QStringLiteral("#84bc34")));
    }
    painter->restore();
}
