/*
 * Ties class ids to creator functions, which build a filter through CreateComObject and return the
 * interface asked for. What a filter's constructor needs beyond that, such as a role or flavour
 * and the class id, is fixed as template arguments, so the creators share one plain signature and
 * can be registered as function pointers. DS_RegisterVendorFilters is the entry point and has to
 * run before a graph asks for one of these classes.
 */
#include "vendor_filters.h"

#include "audio_renderer.h"
#include "class_factory.h"
#include "decoder_filter.h"
#include "push_demux_filter.h"
#include "video_renderer.h"

namespace tavello::filters {
namespace {

HRESULT CreatePushDemux(REFIID riid, void **ppv) {
    return CreateComObject<CPushDemuxFilter>(riid, ppv);
}

// The class id is a reference template parameter, so it must name an object with static storage.
// It is given to the filter as its own id and must match the id used in the registration.
template <DecoderRole role, const CLSID &clsid> HRESULT CreateDecoder(REFIID riid, void **ppv) {
    return CreateComObject<CDecoderFilter>(riid, ppv, role, clsid);
}

template <VideoRendererFlavour flavour, const CLSID &clsid>
HRESULT CreateVideoRenderer(REFIID riid, void **ppv) {
    return CreateComObject<CVideoRenderer>(riid, ppv, flavour, clsid);
}

HRESULT CreateAudioRenderer(REFIID riid, void **ppv) {
    return CreateComObject<CAudioRenderer>(riid, ppv, nullptr);
}

} // namespace
} // namespace tavello::filters

void DS_RegisterVendorFilters() {
    using namespace tavello::filters;
    DS_RegisterClass(CLSID_MCPushDemux, &CreatePushDemux);
    DS_RegisterClass(CLSID_HEVCDecoder, &CreateDecoder<DecoderRole::Hevc, CLSID_HEVCDecoder>);
    DS_RegisterClass(CLSID_MPEG2VideoDecoder,
                     &CreateDecoder<DecoderRole::Mpeg2Video, CLSID_MPEG2VideoDecoder>);
    DS_RegisterClass(CLSID_DDPAudioDecoder,
                     &CreateDecoder<DecoderRole::DolbyAudio, CLSID_DDPAudioDecoder>);
    DS_RegisterClass(CLSID_MPEGAudioDecoder,
                     &CreateDecoder<DecoderRole::MpegAudio, CLSID_MPEGAudioDecoder>);
    DS_RegisterClass(
        CLSID_EnhancedVideoRenderer,
        &CreateVideoRenderer<VideoRendererFlavour::Enhanced, CLSID_EnhancedVideoRenderer>);
    DS_RegisterClass(CLSID_VideoMixingRenderer9,
                     &CreateVideoRenderer<VideoRendererFlavour::Vmr9, CLSID_VideoMixingRenderer9>);
    DS_RegisterClass(CLSID_VideoMixingRenderer7,
                     &CreateVideoRenderer<VideoRendererFlavour::Vmr7, CLSID_VideoMixingRenderer7>);
    DS_RegisterClass(
        CLSID_VideoRendererDefault,
        &CreateVideoRenderer<VideoRendererFlavour::Default, CLSID_VideoRendererDefault>);
    DS_RegisterClass(CLSID_DSoundRender, &CreateAudioRenderer);
}
