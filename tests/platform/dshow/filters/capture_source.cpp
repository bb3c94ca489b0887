/*
 * Reads a capture into memory and streams it in chunks. The streaming thread calls FillBuffer
 * until it answers S_FALSE. Each start of that thread rewinds, so a stopped graph plays the
 * capture again from its first byte.
 */
#include "capture_source.h"

#include "streamkit/ts_reader.h"
#include "ts_test_stream.h"

#include <algorithm>
#include <cstring>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

constexpr LONG kChunk = 48128;

class CaptureStream : public TsTestStream {
public:
    CaptureStream(CSource *source, Bytes bytes, int loops)
        : TsTestStream(L"CaptureStream", source, kChunk), bytes_(std::move(bytes)), loops_(loops) {}

    HRESULT FillBuffer(IMediaSample *sample) override {
        if (offset_ >= bytes_.size()) {
            // With loops_ at 3, the end of the data is met with loop_ at 1 and 2, which rewinds,
            // then at 3, which ends the stream.
            if (++loop_ >= loops_) {
                return S_FALSE;
            }
            offset_ = 0;
        }
        BYTE *buffer = nullptr;
        sample->GetPointer(&buffer);
        // A chunk stops at the end of the data: 100000 bytes go out as 48128, 48128 and 3744 if
        // samples hold 48128.
        size_t piece = std::min(bytes_.size() - offset_, static_cast<size_t>(sample->GetSize()));
        std::memcpy(buffer, bytes_.data() + offset_, piece);
        offset_ += piece;
        return sample->SetActualDataLength(static_cast<LONG>(piece));
    }
    HRESULT OnThreadStartPlay() override {
        offset_ = 0;
        loop_ = 0;
        return S_OK;
    }

private:
    Bytes bytes_;
    int loops_;
    size_t offset_ = 0;
    int loop_ = 0;
};

class CaptureSource : public CSource {
public:
    CaptureSource(Bytes bytes, int loops) : CSource(L"capture source", CLSID_CaptureSource) {
        new CaptureStream(this, std::move(bytes), loops); // owned by the source
    }
};

} // namespace

ComPtr<IBaseFilter> CreateCaptureSource(const std::string &path, int loops) {
    Bytes bytes = ReadFileBytes(path);
    // An empty file gives null too.
    if (bytes.empty()) {
        return {};
    }
    ComPtr<IBaseFilter> source;
    CreateComObject<CaptureSource>(IID_IBaseFilter,
                                   reinterpret_cast<void **>(source.ReleaseAndGetAddressOf()),
                                   std::move(bytes), loops);
    return source;
}

} // namespace tavello::test
