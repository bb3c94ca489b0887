/*
 * Paints three looping GIF animations and hands them to PictureFiles for saving. Each frames
 * function gives Animate a frame count, a size, a delay, a matte colour and a lambda that paints
 * one frame from its number alone. Animate runs the lambda on a fresh transparent canvas and
 * passes the picture through MatteForGif. For a loop without a jump, the motion must come full
 * circle in exactly the number of frames.
 */
#include "animations.h"

#include "picture_files.h"
#include "skin_colours.h"
#include "transparent_canvas.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tavello::skingen {

namespace {

constexpr double kPi = 3.14159265358979323846;

// The start screen shows its loading page on a white box; the other two
// animations stand on the navy pages.
const QColor kLoadingMatte(0xff, 0xff, 0xff);
const QColor kLoadingTail(0xd5, 0xdb, 0xe3);

// Frames of one animation: draw paints frame n on a transparent picture of
// the size, which is then matted for its background.
std::vector<GifFrame> Animate(int frames, const QSize &size, int delayMs, const QColor &matte,
                              const std::function<void(QPainter &, int)> &draw) {
    std::vector<GifFrame> result;
    for (int frame = 0; frame < frames; ++frame) {
        QImage image = TransparentCanvas(size.width(), size.height());
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        draw(painter, frame);
        // Painting must be finished before the image is read for matting.
        painter.end();
        result.push_back({MatteForGif(image, matte), delayMs});
    }
    return result;
}

// t = 0 gives from and t = 1 gives to; t must stay within that range for the channels to remain
// valid. The alpha of both colours is dropped.
QColor Mix(const QColor &from, const QColor &to, double t) {
    return QColor::fromRgbF(from.redF() + (to.redF() - from.redF()) * t,
                            from.greenF() + (to.greenF() - from.greenF()) * t,
                            from.blueF() + (to.blueF() - from.blueF()) * t);
}

} // namespace

// A GIF pixel is either fully transparent or opaque, so alpha below 128 is cut away and the rest
// is blended onto the matte. The smoothed edges thus carry the matte's colour and show a fringe on
// any other background.
QImage MatteForGif(const QImage &picture, const QColor &matte) {
    // The blend needs colours not yet multiplied by alpha, which this format guarantees.
    QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage result(source.size(), QImage::Format_ARGB32);
    for (int y = 0; y < source.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const int alpha = qAlpha(in[x]);
            if (alpha < 128) {
                out[x] = qRgba(0, 0, 0, 0);
                continue;
            }
            // Adding 127 rounds to the nearest value: colour 10 with alpha 200 on 255 is 62.84 and
            // becomes 63.
            auto blend = [alpha](int colour, int background) {
                return (colour * alpha + background * (255 - alpha) + 127) / 255;
            };
            out[x] = qRgb(blend(qRed(in[x]), matte.red()), blend(qGreen(in[x]), matte.green()),
                          blend(qBlue(in[x]), matte.blue()));
        }
    }
    return result;
}

std::vector<GifFrame> LoadingFrames() {
    constexpr int kDots = 15;
    // The head moves on by one dot a frame, so the 15 frames must match kDots for the loop to
    // close.
    return Animate(15, QSize(100, 100), 70, kLoadingMatte, [](QPainter &painter, int frame) {
        painter.setPen(Qt::NoPen);
        for (int dot = 0; dot < kDots; ++dot) {
            // Distance behind the head, 0 for the head itself.
            const int behind = (frame - dot + kDots) % kDots;
            // Adding kDots above keeps the remainder from going negative: frame 2, dot 14 gives 3
            // behind, so t = 0.5. From six dots behind on, t stays 1 and the dot has the full tail
            // colour and the smallest radius, 4.
            const double t = std::min(1.0, behind / 6.0);
            // Starts at the top; as y grows downwards, rising angles run clockwise.
            const double angle = -kPi / 2 + 2 * kPi * dot / kDots;
            const double radius = 5.5 - 1.5 * t;
            const QPointF centre(50 + 38 * std::cos(angle), 50 + 38 * std::sin(angle));
            painter.setBrush(Mix(kAccent, kLoadingTail, t));
            painter.drawEllipse(centre, radius, radius);
        }
    });
}

std::vector<GifFrame> SearchingFrames() {
    constexpr int kFrames = 9;
    return Animate(kFrames, QSize(60, 16), 110, kNavyDeep, [](QPainter &painter, int frame) {
        painter.setPen(Qt::NoPen);
        for (int dot = 0; dot < 3; ++dot) {
            // Each dot swells and brightens in turn, a third of a cycle apart.
            const double phase = 2 * kPi * (frame / double(kFrames) - dot / 3.0);
            const double swell = (1 + std::cos(phase)) / 2;
            painter.setBrush(Mix(Mix(kTrack, kNavyDeep, 0.35), kAccent, swell));
            // At most 6, which fits the height of 16 around y = 8.
            const double radius = 4.0 + 2.0 * swell;
            painter.drawEllipse(QPointF(10 + dot * 20, 8), radius, radius);
        }
    });
}

std::vector<GifFrame> ProcessingFrames() {
    // Twelve frames of 30 degrees make one full turn. The arc starts at twelve o'clock in frame 0
    // and at three o'clock in frame 3; its negative span of 110 degrees runs clockwise from there.
    return Animate(12, QSize(110, 110), 60, kNavyDeep, [](QPainter &painter, int frame) {
        const QRectF ring(15, 15, 80, 80);
        painter.setPen(QPen(Mix(kTrack, kNavyDeep, 0.55), 9, Qt::SolidLine, Qt::FlatCap));
        painter.drawEllipse(ring);
        painter.setPen(QPen(kAccent, 9, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in 1/16 degree, anticlockwise from three o'clock.
        painter.drawArc(ring, (90 - frame * 30) * 16, -110 * 16);
    });
}

void WriteAnimations(PictureFiles &files) {
    files.SaveGif(LoadingFrames(), QStringLiteral("Resources/skin/image/Initial/Loading.gif"));
    files.SaveGif(SearchingFrames(), QStringLiteral("Resources/skin/image/search/Searching.gif"));
    files.SaveGif(ProcessingFrames(),
                  QStringLiteral("Resources/skin/image/install/PROCESSING.gif"));
}

} // namespace tavello::skingen
