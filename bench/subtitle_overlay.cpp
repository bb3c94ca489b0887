// The subtitle overlay at 1920 x 1080, as frame times of the demo band's
// 25 Hz picture (40 ms) and against the literal forms of the same work,
// measured in the same run:
//   - the render of a page in the display planes (8-bit colour table)
//     against one painter point per pixel; goal at most 0.25 frames;
//   - decoding a new encoded picture and composing it with three earlier
//     ones (the caption task's share) against the same work on pixmaps;
//     goal at most 0.5 frames;
//   - one paint of the overlay on the GUI thread (scaling and drawing the
//     picture) against scaling and drawing a pixmap; goal at most 0.15
//     frames.
#include "bench_rounds.h"

#include "overlays/captions/kv_subtitle_draw_pixmap.h"
#include "overlays/captions/kv_up_media_view.h"

#include "widget_bench_process.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using tavello::bench::Rounds;
using tavello::bench::RoundsTable;
using tavello::bench::SmokeRun;
using tavello::bench::SpreadOf;

constexpr double kFrameMs = 40.0;
constexpr int kW = 1920;
constexpr int kH = 1080;

template <typename Work> double Ms(Work work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Two subtitle rows of 8-bit pixels in a display of 1920 x 1080.
struct RegionPage {
    std::vector<uint8_t> index = std::vector<uint8_t>(size_t(kW) * kH);
    std::vector<uint8_t> mask = std::vector<uint8_t>(size_t(kW) * kH);
    std::vector<uint8_t> clut = std::vector<uint8_t>(1024);
    RegionPage() {
        for (int y = 840; y < 1000; ++y) {
            for (int x = 360; x < 1560; ++x) {
                const size_t p = size_t(y) * kW + size_t(x);
                index[p] = static_cast<uint8_t>((x * 7 + y * 3) % 256);
                mask[p] = 1;
            }
        }
        for (int k = 0; k < 256; ++k) {
            clut[size_t(k) * 4] = static_cast<uint8_t>(k);
            clut[size_t(k) * 4 + 1] = static_cast<uint8_t>(255 - k);
            clut[size_t(k) * 4 + 2] = static_cast<uint8_t>(k * 3);
            clut[size_t(k) * 4 + 3] = 255;
        }
    }
};

// The render as the overlay's description has it: a painter without
// antialiasing, one point per display pixel.
QImage LiteralRender(const RegionPage &page) {
    QImage picture(kW, kH, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    for (int i = 0; i < kH; ++i) {
        for (int j = 0; j < kW; ++j) {
            const size_t p = size_t(i) * kW + size_t(j);
            const uint8_t *colour = &page.clut[size_t(page.index[p]) * 4];
            painter.setPen(QPen(
                QColor(colour[0], colour[1], colour[2], page.mask[p] != 0 ? colour[3] : 1), 1));
            painter.drawPoint(QPoint(j, i));
        }
    }
    return picture;
}

QByteArray SubtitlePng(const QString &text) {
    QImage line(900, 70, QImage::Format_ARGB32);
    line.fill(QColor(0, 0, 0, 200));
    {
        QPainter painter(&line);
        QFont font;
        font.setPixelSize(44);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(line.rect(), Qt::AlignCenter, text);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    line.save(&buffer, "PNG");
    return bytes;
}

void Hand(KvUpMediaView &overlay, const QByteArray &png, int y) {
    auto *array = new uint8_t[size_t(png.size())];
    std::memcpy(array, png.constData(), size_t(png.size()));
    overlay.DrawBitmapSlot(kW, kH, 510, static_cast<unsigned short>(y), png.size(), array);
}

// The same decoding and composing on pixmaps, with three earlier frames.
double LiteralCompose(const QByteArray &png, const std::vector<QPixmap> &earlier) {
    return Ms([&] {
        QPixmap picture;
        picture.loadFromData(png);
        QPixmap canvas(kW, kH);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        int y = 700;
        for (const QPixmap &frame : earlier) {
            painter.drawPixmap(510, y, frame);
            y += 80;
        }
        painter.drawPixmap(510, y, picture);
    });
}

} // namespace

int main(int argc, char **argv) {
    const WidgetBenchProcess process(argc, argv);
    const int rounds = Rounds(5);
    const int samples = SmokeRun() ? 1 : 5;
    const RegionPage page;
    const std::vector<QByteArray> pngs = {
        SubtitlePng(QStringLiteral("Guten Abend aus dem Studio.")),
        SubtitlePng(QStringLiteral("Hier sind die Nachrichten.")),
        SubtitlePng(QStringLiteral("Zuerst das Wetter.")),
        SubtitlePng(QStringLiteral("Morgen wird es sonnig."))};
    std::vector<QPixmap> earlier;
    for (size_t i = 0; i < 3; ++i) {
        QPixmap frame;
        frame.loadFromData(pngs[i]);
        earlier.push_back(frame);
    }

    KvUpMediaView overlay;
    overlay.resize(kW, kH);
    const Rect_T box{0, 0, 10, 10};
    QImage target(kW, kH, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> literalRender, render, literalCompose, compose, literalPaint, paint;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> lr, r, lc, c, lp, p;
        for (int s = 0; s < samples; ++s) {
            lr.push_back(Ms([&] { LiteralRender(page); }));
            r.push_back(Ms([&] {
                KvSubtitleDrawPixmap::RenderPage(page.index.data(), page.mask.data(),
                                                 page.clut.data(), kW, kH);
            }));
            lc.push_back(LiteralCompose(pngs[3], earlier));
            Rect_T cleared = box;
            overlay.DrawTransparentBox(&cleared);
            for (int f = 0; f < 3; ++f) {
                Hand(overlay, pngs[size_t(f)], 700 + 80 * f);
            }
            c.push_back(Ms([&] { Hand(overlay, pngs[3], 940); }));
            // The paint of the composed picture, and the same on a pixmap.
            const QPixmap picture = QPixmap::fromImage(overlay.OverlayPicture());
            lp.push_back(Ms([&] {
                QPainter painter(&target);
                const QPixmap scaled =
                    picture.scaled(kW, kH, Qt::IgnoreAspectRatio, Qt::FastTransformation);
                painter.drawPixmap(0, 0, scaled);
            }));
            p.push_back(Ms([&] { overlay.render(&target); }));
        }
        literalRender.push_back(SpreadOf(lr).median);
        render.push_back(SpreadOf(r).median);
        literalCompose.push_back(SpreadOf(lc).median);
        compose.push_back(SpreadOf(c).median);
        literalPaint.push_back(SpreadOf(lp).median);
        paint.push_back(SpreadOf(p).median);
    }
    RoundsTable table("subtitle overlay 1920 x 1080, median of " + std::to_string(samples) +
                          " per round",
                      "ms", "literal form", "this program");
    table.Add("region page render (8-bit colour table)", literalRender, render);
    table.Add("decode and compose a picture with 3 earlier", literalCompose, compose);
    table.Add("one overlay paint", literalPaint, paint);
    table.Print();
    std::printf("region page render: %.3f frames of 40 ms (goal <= 0.25)\n",
                SpreadOf(render).median / kFrameMs);
    std::printf("decode and compose: %.3f frames of 40 ms (goal <= 0.5)\n",
                SpreadOf(compose).median / kFrameMs);
    std::printf("overlay paint: %.3f frames of 40 ms (goal <= 0.15)\n",
                SpreadOf(paint).median / kFrameMs);
    return 0;
}
