// The pins of the push demultiplexer: one input for the transport stream,
// and one output per elementary stream, each delivering on its own thread
// from a queue.
#ifndef TAVELLO_DSHOW_FILTERS_PUSH_DEMUX_PINS_H
#define TAVELLO_DSHOW_FILTERS_PUSH_DEMUX_PINS_H

#include "dshow.h"
#include "es_unit_queue.h"
#include "push_demux_core.h"

#include <thread>

namespace tavello::filters {

class CPushDemuxFilter;

class CPushDemuxInputPin : public CBaseInputPin {
public:
    CPushDemuxInputPin(CPushDemuxFilter *filter, CCritSec *lock, HRESULT *phr);

    // MEDIATYPE_Stream / MEDIASUBTYPE_MPEG2_TRANSPORT only.
    HRESULT CheckMediaType(const CMediaType *pmt) override;
    HRESULT CompleteConnect(IPin *receivePin) override;
    HRESULT Receive(IMediaSample *sample) override;
    HRESULT EndOfStream() override;
    HRESULT BeginFlush() override;
    HRESULT EndFlush() override;

private:
    CPushDemuxFilter *demux_;
};

class CPushDemuxOutputPin : public CBaseOutputPin {
public:
    CPushDemuxOutputPin(CPushDemuxFilter *filter, CCritSec *lock, HRESULT *phr,
                        const EsOutput &output);
    ~CPushDemuxOutputPin() override;

    const EsOutput &Output() const { return output_; }
    // Exactly the stream's own type.
    HRESULT CheckMediaType(const CMediaType *pmt) override;
    HRESULT GetMediaType(int position, CMediaType *pmt) override;
    HRESULT DecideBufferSize(IMemAllocator *allocator, ALLOCATOR_PROPERTIES *request) override;
    HRESULT CompleteConnect(IPin *receivePin) override;
    HRESULT BreakConnect() override;
    HRESULT Active() override;
    HRESULT Inactive() override;

    // From the input's thread: queues a copy of the unit (waits while the
    // queue is full); dropped unless the pin is active.
    void Enqueue(const EsUnit &unit);
    void EnqueueEndOfStream();
    // Drops what is queued and passes the flush on.
    void Flush(bool begin);

private:
    void DeliveryLoop();
    HRESULT DeliverUnit(const QueuedUnit &unit);

    CPushDemuxFilter *demux_;
    EsOutput output_;
    CMediaType type_;
    EsUnitQueue queue_;
    std::thread thread_;
};

} // namespace tavello::filters

#endif
