/*
 * Finds the largest font size at which a text fits a box, and paints the result. FitText lays the
 * text out anew for each size and returns size, lines and line spacing together; DrawFittedText
 * rebuilds the same font from that size, so both work with the same metrics.
 */
#include "fitted_text.h"

#include "skin_fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace tavello::skingen {

namespace {

// The lines of the text broken at word boundaries to the width, or an empty
// list when a word alone is wider than the width.
QStringList BreakLines(const QString &text, const QFont &font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width has to be set before the next createLine, because it decides how much text
        // this line takes.
        line.setLineWidth(width);
        // Word wrap leaves an overlong word whole and lets it stick out. The empty list then tells
        // FitText to try a smaller size.
        if (line.naturalTextWidth() > width) {
            lines.clear();
            break;
        }
        // Trimming drops the blank at the break, which would otherwise shift the centred line.
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

FittedText FitText(const QString &text, const QSizeF &box, int maxLines, int maxSize, int minSize) {
    for (int size = maxSize; size >= minSize; --size) {
        const QFont font = SemiboldFont(size);
        const QFontMetricsF metrics(font);
        const QStringList lines = BreakLines(text, font, box.width());
        if (lines.isEmpty() || lines.size() > maxLines) {
            continue;
        }
        // Tight line spacing between lines; the last keeps its whole descent.
        const double lineHeight = metrics.ascent() + metrics.descent() * 0.6;
        // With ascent 20 and descent 6 the spacing is 23.6, so two lines need 23.6 + 26 = 49.6 and
        // fit a box 50 high.
        if (lineHeight * (lines.size() - 1) + metrics.height() <= box.height()) {
            return {size, lines, lineHeight};
        }
    }
    return {};
}

void DrawFittedText(QPainter &painter, const FittedText &text, const QRectF &box,
                    const QColor &colour) {
    if (text.pixelSize == 0) {
        return;
    }
    painter.save();
    const QFont font = SemiboldFont(text.pixelSize);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    painter.setPen(colour);
    // The same height formula as in FitText, so a text that fitted there stays inside a box of the
    // same size here.
    const double total = text.lineHeight * (text.lines.size() - 1) + metrics.height();
    double top = box.top() + (box.height() - total) / 2;
    for (const QString &line : text.lines) {
        const double width = metrics.horizontalAdvance(line);
        // drawText takes the baseline, hence the ascent added to the top of the line.
        painter.drawText(QPointF(box.left() + (box.width() - width) / 2, top + metrics.ascent()),
                         line);
        top += text.lineHeight;
    }
    painter.restore();
}

} // namespace tavello::skingen
