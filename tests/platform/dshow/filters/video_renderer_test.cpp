// When the video renderer shows pictures: each waits for its time on the
// graph's clock, except the first one of a run or after a flush, which is
// shown as soon as it comes; and that it leaves its window without a
// picture once its decoder is taken away. The graph's clock here is the test's own, and
// it stands still unless the test moves it.
#include "es_decoder.h"
#include "fake_filters.h"
#include "filter_media_types.h"
#include "recording_sink.h"
#include "vendor_filters.h"

extern "C" {
#include <libavutil/frame.h>
}

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <future>

namespace tavello::test {
namespace {

using namespace std::chrono_literals;

constexpr OAHWND kWindow = 0x5151;
constexpr REFERENCE_TIME kMs = 10000;
constexpr CLSID CLSID_PictureSource = MakeGuid("0F0F0F0F-0000-4000-8000-000000000002");

// Sends decoded pictures with the times the test gives, and is the graph's
// clock.
class PictureSource : public CBaseFilter, public IReferenceClock {
public:
    PictureSource()
        : CBaseFilter(L"Picture source", &lock_, CLSID_PictureSource),
          out_(this, &lock_, L"Out", MEDIATYPE_Video, filters::MEDIASUBTYPE_DecodedPicture) {}

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override {
        if (riid == IID_IReferenceClock) {
            return GetInterface(static_cast<IReferenceClock *>(this), ppv);
        }
        return CBaseFilter::NonDelegatingQueryInterface(riid, ppv);
    }
    int GetPinCount() override { return 1; }
    CBasePin *GetPin(int n) override { return n == 0 ? &out_ : nullptr; }

    HRESULT GetTime(REFERENCE_TIME *time) override {
        *time = now_.load();
        return S_OK;
    }
    void Advance(REFERENCE_TIME by) { now_ += by; }

    // Delivers the picture as a decoder does: its address in the sample.
    HRESULT Send(const AVFrame *picture, REFERENCE_TIME start) {
        IMediaSample *sample = nullptr;
        HRESULT hr = out_.GetDeliveryBuffer(&sample, nullptr, nullptr, 0);
        if (FAILED(hr)) {
            return hr;
        }
        BYTE *data = nullptr;
        sample->GetPointer(&data);
        std::memcpy(data, &picture, sizeof picture);
        sample->SetActualDataLength(sizeof picture);
        sample->SetTime(&start, nullptr);
        hr = out_.Deliver(sample);
        sample->Release();
        return hr;
    }
    CBasePin *Out() { return &out_; }

private:
    CCritSec lock_;
    FakeOutputPin out_;
    std::atomic<REFERENCE_TIME> now_{100000 * kMs};
};

class VideoRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        DS_RegisterVendorFilters();
        ASSERT_EQ(S_OK, CoCreateInstance(
                            CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                            reinterpret_cast<void **>(graph.ReleaseAndGetAddressOf())));
        ASSERT_EQ(S_OK, CreateComObject<PictureSource>(IID_IBaseFilter,
                                                       reinterpret_cast<void **>(&sourceFilter)));
        source = static_cast<PictureSource *>(sourceFilter);
        ASSERT_EQ(S_OK,
                  CoCreateInstance(CLSID_VideoRendererDefault, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IBaseFilter,
                                   reinterpret_cast<void **>(renderer.ReleaseAndGetAddressOf())));
        graph->AddFilter(sourceFilter, L"Picture source");
        graph->AddFilter(renderer.Get(), L"Renderer");
        renderer->FindPin(L"VMR Input0", rendererIn.ReleaseAndGetAddressOf());
        ASSERT_EQ(S_OK, graph->ConnectDirect(source->Out(), rendererIn.Get(), nullptr));
        auto window = graph.As<IVideoWindow>(IID_IVideoWindow);
        window->put_Owner(kWindow);
        window->put_Visible(OATRUE);
        graph.As<IMediaFilter>(IID_IMediaFilter)->SetSyncSource(source);
        control = graph.As<IMediaControl>(IID_IMediaControl);
        ASSERT_EQ(S_OK, control->Run()); // stream time 0 lies 20 ms ahead
        picture.reset(av_frame_alloc());
        picture->width = 64;
        picture->height = 48;
        picture->format = AV_PIX_FMT_YUV420P;
        ASSERT_EQ(0, av_frame_get_buffer(picture.get(), 0));
    }
    void TearDown() override {
        if (control) {
            control->Stop();
        }
        if (sourceFilter != nullptr) {
            sourceFilter->Release();
        }
    }

    // Whether the picture of that time was shown without the clock moving;
    // when it waits, the clock is moved past its time to let it go.
    bool ShownAtOnce(REFERENCE_TIME start) {
        auto sent =
            std::async(std::launch::async, [&] { return source->Send(picture.get(), start); });
        bool atOnce = sent.wait_for(10s) == std::future_status::ready;
        if (!atOnce) {
            source->Advance(start + 100 * kMs);
        }
        EXPECT_EQ(S_OK, sent.get());
        return atOnce;
    }

    RecordingSink sink{320, 180, kWindow};
    ComPtr<IGraphBuilder> graph;
    IBaseFilter *sourceFilter = nullptr;
    PictureSource *source = nullptr;
    ComPtr<IBaseFilter> renderer;
    ComPtr<IPin> rendererIn;
    ComPtr<IMediaControl> control;
    filters::AvFramePtr picture;
};

TEST_F(VideoRendererTest, TheFirstPictureOfARunIsShownAtOnceAndTheNextWaitsForItsTime) {
    EXPECT_TRUE(ShownAtOnce(500 * kMs));
    EXPECT_EQ(1u, sink.Frames());

    auto next =
        std::async(std::launch::async, [&] { return source->Send(picture.get(), 540 * kMs); });
    EXPECT_EQ(std::future_status::timeout, next.wait_for(100ms));
    EXPECT_EQ(1u, sink.Frames());
    source->Advance(560 * kMs); // stream time 540 ms
    EXPECT_EQ(std::future_status::ready, next.wait_for(10s));
    EXPECT_EQ(S_OK, next.get());
    EXPECT_EQ(2u, sink.Frames());
}

TEST_F(VideoRendererTest, AfterAFlushThePictureThatComesIsShownAtOnce) {
    EXPECT_TRUE(ShownAtOnce(500 * kMs));
    source->Advance(520 * kMs);
    ASSERT_EQ(S_OK, rendererIn->BeginFlush());
    ASSERT_EQ(S_OK, rendererIn->EndFlush());
    EXPECT_TRUE(ShownAtOnce(1500 * kMs));
    EXPECT_EQ(2u, sink.Frames());
}

// Between pictures the renderer sleeps until the next one is due: a flush
// or a stop must end that sleep, or the upstream thread stays held.
TEST_F(VideoRendererTest, APictureWaitingForItsTimeLetsGoAtAFlushAndAtAStop) {
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop" : "flush");
        EXPECT_TRUE(ShownAtOnce(500 * kMs));
        auto waiting =
            std::async(std::launch::async, [&] { return source->Send(picture.get(), 2500 * kMs); });
        EXPECT_EQ(std::future_status::timeout, waiting.wait_for(100ms));
        if (stop) {
            ASSERT_EQ(S_OK, control->Stop());
        } else {
            ASSERT_EQ(S_OK, rendererIn->BeginFlush());
        }
        EXPECT_EQ(std::future_status::ready, waiting.wait_for(10s));
        EXPECT_NE(S_OK, waiting.get());
        if (!stop) {
            ASSERT_EQ(S_OK, rendererIn->EndFlush());
        }
    }
    EXPECT_EQ(2u, sink.Frames());
}

// A service without video: the graph stops and takes the video decoder
// away. The window must not keep showing that decoder's last picture.
TEST_F(VideoRendererTest, TakingTheDecoderAwayClearsTheWindowsPicture) {
    EXPECT_TRUE(ShownAtOnce(500 * kMs));
    ASSERT_EQ(S_OK, control->Stop());
    EXPECT_EQ(0u, sink.Clears()); // a stopped graph keeps its picture
    ASSERT_EQ(S_OK, graph->Disconnect(source->Out()));
    ASSERT_EQ(S_OK, graph->Disconnect(rendererIn.Get()));
    EXPECT_EQ(1u, sink.Clears());
    EXPECT_EQ(1u, sink.Frames());
}

} // namespace
} // namespace tavello::test
