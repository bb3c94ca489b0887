/*
 * Builds style sheet fragments from design pixels and a scale, and applies a sheet only when its
 * text differs.
 */
#include "scaled_style.h"

#include <QWidget>

int ScaledPixels(int designPixels, double scale) {
    // 30 pixels at 0.75 are 22.5 and give 22.
    return static_cast<int>(designPixels * scale);
}

QString ScaledFontSizeStyle(int designPixels, double scale) {
    return QStringLiteral("font-size: %1px;").arg(ScaledPixels(designPixels, scale));
}

QString ScaledPaddingStyle(int verticalPixels, int horizontalPixels, double scale) {
    // The first arg() fills both places of %1.
    return QStringLiteral("padding:  %1px %2px  %1px %2px;")
        .arg(ScaledPixels(verticalPixels, scale))
        .arg(ScaledPixels(horizontalPixels, scale));
}

void SetChangedStyleSheet(QWidget *widget, const QString &sheet) {
    if (widget->styleSheet() != sheet) {
        widget->setStyleSheet(sheet);
    }
}
