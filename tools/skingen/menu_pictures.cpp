/*
 * Paints the menu's pictures in code and saves them under fixed names. Each drawing function
 * starts from a transparent canvas and returns a finished image. The captions take two steps:
 * MenuCaptionSize finds one size that suits all the texts, then MenuCaption draws each text at
 * that size.
 */
#include "menu_pictures.h"

#include "picture_files.h"
#include "skin_colours.h"
#include "skin_fonts.h"
#include "transparent_canvas.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace tavello::skingen {

namespace {

constexpr int kShadowHeight = 256;
constexpr int kCaptionWidth = 38;
constexpr int kCaptionHeight = 188;
constexpr int kCaptionMargin = 4;

// Outlines give the bounds of the visible glyphs rather than of the font's line. Measuring and
// drawing both use this path, so what was measured is what gets painted.
QPainterPath CaptionPath(const QString &text, int pixelSize) {
    QPainterPath path;
    path.addText(0, 0, SemiboldFont(pixelSize), text);
    return path;
}

} // namespace

QImage ShadowStrip(int width) {
    QImage image = TransparentCanvas(width, kShadowHeight);
    QPainter painter(&image);
    QLinearGradient fade(0, 0, width, 0);
    // An eased fall-off: strong next to the panel, soft towards the video.
    for (int step = 0; step <= 8; ++step) {
        const double t = step / 8.0;
        // The gradient is linear between stops, so nine stops approximate the curve. Alpha is 158
        // at the left edge, 34 in the middle and 0 at the right.
        const double alpha = 0.62 * std::pow(1.0 - t, 2.2);
        fade.setColorAt(t, QColor(0, 0, 0, static_cast<int>(std::lround(alpha * 255))));
    }
    painter.fillRect(image.rect(), fade);
    return image;
}

QImage SignalIcon(int level) {
    QImage image = TransparentCanvas(20, 20);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // See docs/decisions/0018-readable-colours.md.
    // The icon sits on the menu's green column: lit bars in the navy of the
    // checked entry, unlit ones a light shade of the green.
    QColor unlit = kText;
    unlit.setAlpha(110);
    for (int bar = 0; bar < 4; ++bar) {
        // Heights are 5, 9, 13 and 17, and the bars all stand on y = 19. Their left edges at 1, 6,
        // 11 and 16 leave gaps of 2 pixels.
        const int height = 5 + bar * 4;
        const QRectF rect(1 + bar * 5, 19 - height, 3, height);
        painter.setPen(Qt::NoPen);
        // Bars light from the left: level 0 lights none, level 4 all four.
        painter.setBrush(bar < level ? kNavyDeep : unlit);
        painter.drawRoundedRect(rect, 0.8, 0.8);
    }
    return image;
}

QImage UpdateBadge() {
    QImage image = TransparentCanvas(29, 29);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAttention);
    painter.drawEllipse(QRectF(1, 1, 27, 27));
    painter.setBrush(kText);
    // Stroke and dot are both centred on x = 14.5, the centre of the disc.
    painter.drawRoundedRect(QRectF(12.75, 6.5, 3.5, 11.5), 1.6, 1.6);
    painter.drawEllipse(QRectF(12.5, 19.5, 4, 4));
    return image;
}

int MenuCaptionSize(const QStringList &captions, int maxSize) {
    for (int size = maxSize; size > 6; --size) {
        bool fits = true;
        for (const QString &caption : captions) {
            const QRectF bounds = CaptionPath(caption, size).boundingRect();
            // The caption is turned later, so its width is held against the picture's height (188
            // - 8 = 180) and its height against the picture's width (38 - 8 = 30).
            fits = fits && bounds.width() <= kCaptionHeight - 2 * kCaptionMargin &&
                   bounds.height() <= kCaptionWidth - 2 * kCaptionMargin;
        }
        if (fits) {
            return size;
        }
    }
    // The floor is returned unmeasured, so at size 6 a very long caption may still overflow.
    return 6;
}

QImage MenuCaption(const QString &text, int pixelSize) {
    QImage image = TransparentCanvas(kCaptionWidth, kCaptionHeight);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = CaptionPath(text, pixelSize);
    const QRectF bounds = path.boundingRect();
    // The transforms act on the path in reverse order: its centre moves to the origin, it turns a
    // quarter counter-clockwise, then it moves to the middle of the picture.
    painter.translate(kCaptionWidth / 2.0, kCaptionHeight / 2.0);
    painter.rotate(-90);
    painter.translate(-bounds.center());
    painter.fillPath(path, kText);
    return image;
}

void WriteMenuPictures(PictureFiles &files) {
    const QString folder = QStringLiteral("Resources/skin/image/MainMenu/");
    files.Save(ShadowStrip(38), folder + QStringLiteral("MENU1-shadow.png"));
    files.Save(ShadowStrip(17), folder + QStringLiteral("MENU2-shadow.png"));
    files.Save(ShadowStrip(17), folder + QStringLiteral("MENU3-shadow.png"));
    for (int level = 0; level <= 4; ++level) {
        files.Save(SignalIcon(level), folder + QStringLiteral("signal-%1.png").arg(level));
    }
    files.Save(UpdateBadge(), folder + QStringLiteral("exclamation.png"));
    const QString english = QStringLiteral("MAIN MENU");
    const QString german = QStringLiteral("HAUPTMENÜ");
    // One size for both languages, set by the longer or taller caption, so the lettering does not
    // change with the language.
    const int size = MenuCaptionSize({english, german}, 22);
    files.Save(MenuCaption(english, size), folder + QStringLiteral("MAIN-MENU.png"));
    files.Save(MenuCaption(german, size), folder + QStringLiteral("MAIN-MENU-de.png"));
}

} // namespace tavello::skingen
