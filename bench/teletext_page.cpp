// A teletext page from the controller's page signal to the viewport's
// repaint with that page (the render thread's 10 ms poll included), and the
// render alone, as frame times of the demo band's 25 Hz picture (40 ms) and
// against the literal form of the render (one antialiased point per pixel
// on a painter), measured in the same run. Goals: the whole path at most
// one frame, the render at most 0.05 frames.
#include "bench_rounds.h"

#include "overlays/captions/kv_teletext_draw_pixmap.h"
#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_teletext_viewport.h"

#include "widget_bench_process.h"

#include "play/caption/caption_osd.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QRandomGenerator>

#include <cstdio>
#include <vector>

namespace {

using tavello::bench::FailBench;
using tavello::bench::Rounds;
using tavello::bench::RoundsTable;
using tavello::bench::SmokeRun;
using tavello::bench::SpreadOf;

constexpr double kFrameMs = 40.0;
constexpr int kW = KvTeletextDrawPixmap::kPageWidth;
constexpr int kH = KvTeletextDrawPixmap::kPageHeight;

// A page of characters: palette indexes 0-31, a third of the pixels
// foreground.
struct Page {
    std::vector<uint8_t> index = std::vector<uint8_t>(KvTeletextDrawPixmap::kPlaneBytes);
    std::vector<uint8_t> flag = std::vector<uint8_t>(KvTeletextDrawPixmap::kPlaneBytes);
    Bitmap_T bitmap{};
    explicit Page(quint32 seed) {
        QRandomGenerator random(seed);
        for (size_t p = 0; p < index.size(); ++p) {
            index[p] = static_cast<uint8_t>(random.bounded(32));
            flag[p] = random.bounded(3) == 0 ? 1 : 0;
        }
        bitmap.header = CAPTION_BITMAP_HEADER;
        bitmap.kind = CAPTION_BITMAP_TELETEXT;
        bitmap.width = kW;
        bitmap.height = kH;
        bitmap.depth = 8;
        bitmap.pixels = index.data();
        bitmap.mask = flag.data();
    }
};

KvTeletextDrawPixmap::Palette TeletextPalette() {
    KvTeletextDrawPixmap::Palette palette{};
    for (size_t k = 0; k < palette.size(); ++k) {
        palette[k] = {static_cast<uint8_t>(k * 7), static_cast<uint8_t>(k * 13),
                      static_cast<uint8_t>(k * 29), 255};
    }
    return palette;
}

template <typename Work> double Ms(Work work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// The render as the page's description has it: a painter with
// antialiasing, one point per pixel at (j, i), mode 2.
QImage LiteralRender(const Page &page, const KvTeletextDrawPixmap::Palette &palette, int alpha) {
    QImage picture(kW, kH, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kH; ++i) {
        for (int j = 0; j < kW; ++j) {
            const size_t p = size_t(i) * kW + size_t(j);
            const auto &colour = palette[page.index[p]];
            painter.setPen(
                QPen(QColor(colour[0], colour[1], colour[2], page.flag[p] != 0 ? 255 : alpha), 1));
            painter.drawPoint(QPointF(j, i));
        }
    }
    return picture;
}

// From the page signal's slot to the repaint that shows the page.
double SignalToRepaintMs(KvTeletextView &view, Page &page) {
    bool painted = false;
    const QMetaObject::Connection connection = QObject::connect(
        view.TeleTextViewPort, &KvTeletextViewport::PagePainted, [&painted] { painted = true; });
    QElapsedTimer timer;
    timer.start();
    view.DrawBitmapSlot(0, 0, &page.bitmap);
    while (!painted) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (timer.elapsed() > 5000) {
            FailBench("the viewport never painted the page");
        }
    }
    const double ms = timer.nsecsElapsed() / 1e6;
    QObject::disconnect(connection);
    return ms;
}

} // namespace

int main(int argc, char **argv) {
    const WidgetBenchProcess process(argc, argv);
    const int rounds = Rounds(5);
    const int samples = SmokeRun() ? 1 : 5;
    const KvTeletextDrawPixmap::Palette palette = TeletextPalette();
    std::vector<Page> pages;
    for (int s = 0; s < samples; ++s) {
        pages.emplace_back(static_cast<quint32>(s + 1));
    }

    KvTeletextView view;
    view.resize(1280, 720);
    view.TransparentActionSlot();
    view.show();
    QCoreApplication::processEvents();

    std::vector<double> literal, render, path;
    for (int round = 0; round < rounds; ++round) {
        std::vector<double> literalMs, renderMs, pathMs;
        for (Page &page : pages) {
            literalMs.push_back(Ms([&] { LiteralRender(page, palette, 1); }));
            renderMs.push_back(Ms([&] {
                KvTeletextDrawPixmap::RenderPage(page.index.data(), page.flag.data(), palette, 1,
                                                 2);
            }));
            pathMs.push_back(SignalToRepaintMs(view, page));
        }
        literal.push_back(SpreadOf(literalMs).median);
        render.push_back(SpreadOf(renderMs).median);
        path.push_back(SpreadOf(pathMs).median);
    }
    RoundsTable table("teletext page 492 x 500, median of " + std::to_string(samples) +
                          " pages per round",
                      "ms", "literal point-per-pixel render", "this program");
    table.Add("render", literal, render);
    table.Add("page signal to repaint (baseline: literal render alone)", literal, path);
    table.Print();
    const double renderFrames = SpreadOf(render).median / kFrameMs;
    const double pathFrames = SpreadOf(path).median / kFrameMs;
    std::printf("render: %.4f frames of 40 ms (goal <= 0.05)\n", renderFrames);
    std::printf("page signal to repaint: %.3f frames of 40 ms (goal <= 1)\n", pathFrames);
    return 0;
}
