// The settings panels and the help pages, offscreen.
//
// Panel paint: one paint of the settings menu and one of the
// audio-and-video sub-menu (the panel, its captions and entries under the
// application style sheet), each reading its shadow picture from the file
// as it paints, against the same paint with the picture already loaded,
// in alternate rounds of the same run. Goal: at most 1.5 times. Frame
// figures (the demo band's 25 Hz picture, 40 ms) are for information.
//
// Help reload: a display-language change reloads both help pages; a 5 ms
// timer on the GUI thread beats meanwhile. The longest gap between beats
// until both pages have loaded, against the longest gap over an idle
// stretch of the same length right after it. Goal: at most 2 times.
#include "settings/audio_and_video_setting_view.h"
#include "settings/kv_faq_and_support_view.h"
#include "settings/kv_manual_view.h"
#include "settings/setting_panel_paint.h"
#include "settings/setting_view.h"

#include "application_style_sheet.h"
#include "kv_player_manager.h"
#include "skin_path.h"
#include "widget_bench_main.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QPixmap>
#include <QTimer>
#include <QWebView>

#include <algorithm>

namespace {

constexpr double kFrameMs = 40.0;
constexpr int kHeartbeatMs = 5;

// The panel painted with its shadow picture loaded once beforehand.
template <typename Panel> class PreloadedPanel : public Panel {
public:
    PreloadedPanel(const char *picture, const char *block)
        : shadow_(SkinFile(QLatin1String(picture))), block_(QLatin1String(block)) {}

protected:
    void paintEvent(QPaintEvent *) override { PaintSettingPanel(this, shadow_, block_); }

private:
    QPixmap shadow_;
    QColor block_;
};

double PaintMs(QWidget &panel, QImage &target) {
    target.fill(Qt::transparent);
    QElapsedTimer timer;
    timer.start();
    panel.render(&target);
    return timer.nsecsElapsed() / 1e6;
}

template <typename Panel>
void PanelPaint(benchmark::State &state, const char *picture, const char *block) {
    Panel panel;
    PreloadedPanel<Panel> preloaded(picture, block);
    for (QWidget *each : {static_cast<QWidget *>(&panel), static_cast<QWidget *>(&preloaded)}) {
        each->resize(each->width(), 653);
        each->ensurePolished();
    }
    QImage target(panel.size(), QImage::Format_ARGB32_Premultiplied);
    PaintMs(panel, target);
    PaintMs(preloaded, target);
    double fromFileMs = 0;
    double preloadedMs = 0;
    for (auto _ : state) {
        const double pass = PaintMs(panel, target);
        preloadedMs += PaintMs(preloaded, target);
        state.SetIterationTime(pass / 1000);
        fromFileMs += pass;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["paint_ms"] = fromFileMs / iterations;
    state.counters["preloaded_ms"] = preloadedMs / iterations;
    state.counters["frames"] = fromFileMs / iterations / kFrameMs;
    state.counters["ratio_to_preloaded"] = preloadedMs > 0 ? fromFileMs / preloadedMs : 0;
    state.counters["goal_ratio"] = 1.5;
}

// Beats every 5 ms and keeps the longest gap between two beats.
class Heartbeat {
public:
    Heartbeat() {
        timer_.setInterval(kHeartbeatMs);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.nsecsElapsed();
            longestMs_ = std::max(longestMs_, (now - last_) / 1e6);
            last_ = now;
        });
    }
    void Start() {
        longestMs_ = 0;
        clock_.start();
        last_ = 0;
        timer_.start();
    }
    // The longest gap, counting the one up to now.
    double Stop() {
        timer_.stop();
        return std::max(longestMs_, (clock_.nsecsElapsed() - last_) / 1e6);
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    double longestMs_ = 0;
};

// Runs the event loop until both pages have finished loading.
void WaitForBoth(KvFAQAndSupportView &faq, KvManualView &manual, int language) {
    QEventLoop loop;
    int pending = 2;
    const auto finished = [&] {
        if (--pending == 0) {
            loop.quit();
        }
    };
    QObject::connect(faq.webView, &QWebView::loadFinished, &loop, finished);
    QObject::connect(manual.webView, &QWebView::loadFinished, &loop, finished);
    faq.LoadPage(language);
    manual.LoadPage(language);
    if (pending > 0) {
        loop.exec();
    }
}

void BM_HelpReload(benchmark::State &state) {
    KvFAQAndSupportView faq;
    KvManualView manual;
    for (QWidget *page : {static_cast<QWidget *>(&faq), static_cast<QWidget *>(&manual)}) {
        page->resize(1200, 653);
    }
    faq.show(); // the manual stays hidden, as the page not opened
    int language = KvPlayerManager::kEnglish;
    WaitForBoth(faq, manual, language);
    Heartbeat heartbeat;
    double reloadMs = 0;
    double loadGapMs = 0;
    double idleGapMs = 0;
    double worstRatio = 0;
    for (auto _ : state) {
        language = 1 - language;
        QElapsedTimer timer;
        timer.start();
        heartbeat.Start();
        WaitForBoth(faq, manual, language);
        const double loadGap = heartbeat.Stop();
        const double reload = timer.nsecsElapsed() / 1e6;

        heartbeat.Start();
        QEventLoop idle;
        QTimer::singleShot(static_cast<int>(reload) + 1, &idle, &QEventLoop::quit);
        idle.exec();
        const double idleGap = heartbeat.Stop();

        state.SetIterationTime(reload / 1000);
        reloadMs += reload;
        loadGapMs += loadGap;
        idleGapMs += idleGap;
        worstRatio = std::max(worstRatio, idleGap > 0 ? loadGap / idleGap : 0);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["reload_ms"] = reloadMs / iterations;
    state.counters["longest_gap_ms"] = loadGapMs / iterations;
    state.counters["idle_gap_ms"] = idleGapMs / iterations;
    state.counters["gap_frames"] = loadGapMs / iterations / kFrameMs;
    state.counters["ratio_to_idle"] = idleGapMs > 0 ? loadGapMs / idleGapMs : 0;
    state.counters["worst_ratio"] = worstRatio;
    state.counters["goal_ratio"] = 2.0;
}

void BM_SettingViewPaint(benchmark::State &state) {
    PanelPaint<SettingView>(state, "image/MainMenu/MENU2-shadow.png", kSettingMenuBlock);
}

void BM_AudioAndVideoSettingViewPaint(benchmark::State &state) {
    PanelPaint<AudioAndVideoSettingView>(state, "image/MainMenu/MENU3-shadow.png",
                                         kAudioVideoPanelBlock);
}

void ApplyStyleSheet() {
    qApp->setStyleSheet(ApplicationStyleSheet(*KvPlayerManager::GetInstance()));
}

} // namespace

BENCHMARK(BM_SettingViewPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(100));
BENCHMARK(BM_AudioAndVideoSettingViewPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(100));
BENCHMARK(BM_HelpReload)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(10));

int main(int argc, char **argv) {
    return RunWidgetBenchmarks(argc, argv, ApplyStyleSheet);
}
