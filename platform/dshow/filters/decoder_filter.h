// Our decoder filters on libavcodec, registered under the codec vendor's
// class ids. One implementation serves the four roles; the role decides
// which streams its input accepts and whether its output gives pictures or
// sound, and the stream's format on the input decides the codec. The HEVC
// role has IModuleConfig with the vendor's three options.
#ifndef TAVELLO_DSHOW_FILTERS_DECODER_FILTER_H
#define TAVELLO_DSHOW_FILTERS_DECODER_FILTER_H

#include "dshow.h"
#include "es_decoder.h"
#include "filter_media_types.h"
#include "module_options.h"
#include "pcm_converter.h"

#include <memory>
#include <mutex>

namespace tavello::filters {

enum class DecoderRole { Hevc, Mpeg2Video, DolbyAudio, MpegAudio };

class CDecoderFilter;

class CDecoderInputPin : public CBaseInputPin {
public:
    CDecoderInputPin(CDecoderFilter *filter, CCritSec *lock, HRESULT *phr);

    // An elementary stream of a kind the role decodes.
    HRESULT CheckMediaType(const CMediaType *pmt) override;
    HRESULT Receive(IMediaSample *sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

private:
    CDecoderFilter *decoder_;
};

class CDecoderOutputPin : public CBaseOutputPin {
public:
    CDecoderOutputPin(CDecoderFilter *filter, CCritSec *lock, HRESULT *phr, bool video);

    HRESULT CheckMediaType(const CMediaType *pmt) override;
    HRESULT GetMediaType(int position, CMediaType *pmt) override;
    HRESULT DecideBufferSize(IMemAllocator *allocator, ALLOCATOR_PROPERTIES *request) override;

private:
    bool video_;
};

class CDecoderFilter : public CBaseFilter, public IModuleConfig {
public:
    CDecoderFilter(DecoderRole role, REFCLSID clsid);
    ~CDecoderFilter() override;

    DECLARE_IUNKNOWN
    HRESULT NonDelegatingQueryInterface(REFIID riid, void **ppv) override;

    // Pin 0 is the input, pin 1 the output.
    int GetPinCount() override { return 2; }
    CBasePin *GetPin(int n) override;
    HRESULT Stop() override;

    HRESULT SetValue(const GUID *param, const VARIANT *value) override;
    HRESULT GetValue(const GUID *param, VARIANT *value) override;
    HRESULT CommitChanges(VARIANT *reason) override;

    bool Decodes(EsKind kind) const;
    bool IsVideo() const;
    // From the input pin, on the upstream thread.
    HRESULT Decode(IMediaSample *sample);
    HRESULT Drain();
    void Discard();

private:
    bool EnsureDecoder(const uint8_t *data, size_t size);
    void DeliverFrame(const AVFrame *frame);
    void DeliverPicture(const AVFrame *frame, bool discontinuity);
    void DeliverSound(const AVFrame *frame, bool discontinuity);
    HRESULT DeliverBytes(const uint8_t *data, size_t size, std::optional<int64_t> time,
                         bool discontinuity);

    DecoderRole role_;
    CCritSec filterLock_;
    // Held while a sample is decoded; a stop waits for it.
    std::mutex receiveMutex_;
    std::unique_ptr<CDecoderInputPin> input_;
    std::unique_ptr<CDecoderOutputPin> output_;
    std::unique_ptr<EsDecoder> decoder_;
    bool decoderMissingLogged_ = false;
    PcmConverter pcm_;
    std::vector<int16_t> pcmBuffer_;
    bool pendingDiscontinuity_ = false;
    ModuleOptions options_;
};

} // namespace tavello::filters

#endif
