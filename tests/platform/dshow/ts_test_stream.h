// The output pin of a test source filter: offers the transport-stream media
// type and asks for two buffers of a fixed size; FillBuffer is the test's.
#ifndef TAVELLO_TESTS_DSHOW_TS_TEST_STREAM_H
#define TAVELLO_TESTS_DSHOW_TS_TEST_STREAM_H

#include "dshow.h"

namespace tavello::test {

class TsTestStream : public CSourceStream {
public:
    TsTestStream(const WCHAR *objectName, CSource *source, LONG bufferBytes);

    HRESULT GetMediaType(CMediaType *pmt) override;
    using CSourceStream::GetMediaType;
    HRESULT DecideBufferSize(IMemAllocator *allocator, ALLOCATOR_PROPERTIES *request) override;

private:
    LONG m_bufferBytes;
};

} // namespace tavello::test

#endif
