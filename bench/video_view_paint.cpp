// One 1920 x 1080 frame into the player's video view: the renderer-side
// copy (Present on the view's sink) and the GUI-side paint, as a share of
// the demo band's frame time (40 ms at 25 Hz) and against the renderer's own
// scaling of the same decoded picture to BGRA, measured in the same run.
// Goal: at most 0.25 of a frame time.
#include "bench_rounds.h"
#include "bgra_converter.h"
#include "global_application.h"
#include "measured_cases.h"
#include "overlays/player/video_render_view.h"
#include "video_sink.h"

#include <benchmark/benchmark.h>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <QElapsedTimer>

#include <cstdlib>

namespace {

using tavello::bench::ThreadCpuMs;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kFrameMs = 40.0;

// A decoded 4:2:0 picture with a pattern in every plane.
AVFrame *DecodedPicture() {
    // Format, width and height must be set before av_frame_get_buffer, which sizes the planes from
    // them.
    AVFrame *picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = kWidth;
    picture->height = kHeight;
    if (av_frame_get_buffer(picture, 32) < 0) {
        std::abort();
    }
    for (int plane = 0; plane < 3; ++plane) {
        // The two chroma planes of 4:2:0 have half the rows: 540 for a height of 1080.
        const int rows = plane == 0 ? kHeight : kHeight / 2;
        for (int row = 0; row < rows; ++row) {
            uint8_t *line = picture->data[plane] + row * picture->linesize[plane];
            for (int x = 0; x < picture->linesize[plane]; ++x) {
                // The sum wraps at 256: in plane 1, row 100, x 100 it is 300, stored as 44. The
                // loop runs over linesize, so any padding after the picture is filled too.
                line[x] = static_cast<uint8_t>(x + row * (plane + 1));
            }
        }
    }
    return picture;
}

// Each pass first scales the picture to BGRA, then hands those pixels to the view and paints them.
// Both parts are timed apart, in wall time and in this thread's CPU time, summed over the passes
// and averaged after the loop.
void BM_PresentAndPaint(benchmark::State &state) {
    AVFrame *picture = DecodedPicture();
    tavello::filters::BgraConverter converter;
    VideoRenderView view;
    view.resize(kWidth, kHeight);
    view.show();
    // Handles the events of showing the view here, so that they don't fall into the first timed
    // pass.
    QCoreApplication::processEvents();
    const auto handle = static_cast<OAHWND>(view.winId());
    double viewMs = 0;
    double scaleMs = 0;
    double viewCpuMs = 0;
    double scaleCpuMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double scaleStart = ThreadCpuMs();
        converter.Convert(picture, kWidth, kHeight, true);
        const double scalePass = timer.nsecsElapsed() / 1e6;
        // One reading ends the CPU time of the scaling and starts that of the view.
        const double viewStart = ThreadCpuMs();
        scaleCpuMs += viewStart - scaleStart;
        const tavello::dshow::VideoFrame frame{converter.Pixels(), converter.Width(),
                                               converter.Height(), converter.Stride(), 0};
        timer.restart();
        tavello::dshow::PresentVideoFrame(handle, frame);
        QCoreApplication::processEvents();
        // repaint() paints before it returns, so the paint lies inside the timed part; update()
        // would only schedule it.
        view.repaint();
        const double viewPass = timer.nsecsElapsed() / 1e6;
        viewCpuMs += ThreadCpuMs() - viewStart;
        // The library takes seconds, so 8 ms goes in as 0.008. The scaling is not part of this
        // time.
        state.SetIterationTime(viewPass / 1000);
        viewMs += viewPass;
        scaleMs += scalePass;
    }
    viewMs /= state.iterations();
    scaleMs /= state.iterations();
    viewCpuMs /= state.iterations();
    scaleCpuMs /= state.iterations();
    state.counters["view_cpu_ms"] = viewCpuMs;
    state.counters["scale_cpu_ms"] = scaleCpuMs;
    state.counters["cpu_frames"] = viewCpuMs / kFrameMs;
    state.counters["view_ms"] = viewMs;
    state.counters["scale_ms"] = scaleMs;
    // A view pass of 10 ms gives 10 / 40 = 0.25. The goal is only reported beside it; a slower run
    // does not fail here.
    state.counters["frames"] = viewMs / kFrameMs;
    state.counters["goal_frames"] = 0.25;
    state.counters["ratio_to_scale"] = scaleMs > 0 ? viewMs / scaleMs : 0;
    double load = 0;
    // getloadavg returns the number of samples it got; without one the counter is left out.
    if (getloadavg(&load, 1) == 1) {
        state.counters["load_1min"] = load;
    }
    av_frame_free(&picture);
}

} // namespace

BENCHMARK(BM_PresentAndPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(tavello::bench::Iterations(50));

int main(int argc, char **argv) {
    // Must come before the application object, which picks its platform plugin when constructed.
    // An empty variable counts as unset.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    GlobalApplication application(argc, argv);
    tavello::bench::RunMeasuredCases(argc, argv);
    return 0;
}
