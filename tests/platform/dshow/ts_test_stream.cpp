// The transport-stream output pin of the test sources.
#include "ts_test_stream.h"

namespace tavello::test {

TsTestStream::TsTestStream(const WCHAR *objectName, CSource *source, LONG bufferBytes)
    : CSourceStream(objectName, nullptr, source, L"Out"), m_bufferBytes(bufferBytes) {}

HRESULT TsTestStream::GetMediaType(CMediaType *pmt) {
    *pmt = TransportStreamType();
    return S_OK;
}

HRESULT TsTestStream::DecideBufferSize(IMemAllocator *allocator, ALLOCATOR_PROPERTIES *request) {
    // Count and size overwrite whatever the downstream pin proposed, while the alignment and
    // prefix in the request stay as they came in. The allocator's answer to SetProperties becomes
    // the result of this method.
    request->cBuffers = 2;
    request->cbBuffer = m_bufferBytes;
    ALLOCATOR_PROPERTIES actual{};
    return allocator->SetProperties(request, &actual);
}

} // namespace tavello::test
