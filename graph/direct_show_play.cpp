// Decoder start, stop and update on the graph.
#include "graph/direct_show.h"
#include "graph_and_pins.h"
#include "graph_log.h"
#include "stream_kinds.h"

#include <cstring>

namespace {

// The entries of a request's list with decode flag 1, in order, with its
// program number; empty for a request shorter than a list.
EsList DecodedEntries(const PlayRequestSlot *request) {
    EsList result{};
    if (request->len < sizeof(EsList) || request->data == nullptr) {
        return result;
    }
    EsList requested;
    std::memcpy(&requested, request->data, sizeof(requested));
    // The count comes from the request, so it is capped at the array size. Flags 1, 0, 1 give
    // result.count 2, with entries 0 and 2 moved to slots 0 and 1; the remaining slots stay zero,
    // which the memcmp in DecoderPlayUpdate relies on.
    for (uint16_t i = 0; i < requested.count && i < ES_LIST_MAX_ENTRIES; ++i) {
        if (requested.entries[i].decodeFlag == 1) {
            result.entries[result.count++] = requested.entries[i];
        }
    }
    result.programNumber = requested.programNumber;
    return result;
}

// The data pointer is left as it is; length 0 is what makes DecoderPlayStart keep its current
// list. Callers must copy the list out first.
void ClearRequest(PlayRequestSlot *request) {
    request->cmd = 0;
    request->len = 0;
}

} // namespace

ComPtr<IMediaControl> DirectShow::MediaControl(const char *fn, int line, HRESULT *hr) {
    ComPtr<IMediaControl> control;
    *hr = QueryMediaControlInterface(control.ReleaseAndGetAddressOf());
    if (FAILED(*hr)) {
        GraphLogTrace(4, "%s() -  Query IMediaControl interface failed.hr=0x%x,line:%d\n", fn, *hr,
                      line);
    }
    return control;
}

void DirectShow::LogStateChangeFailure(const char *state, HRESULT hr, const char *fn, int line) {
    const OSAL_LocalTime &t = m_requestTime;
    GraphLogTrace(4,
                  "%s() - The filter graph have already %s,but the return value is "
                  "0x%x,line:%d,time:%4d/%02d/%02d %02d:%02d:%02d.%03d\n",
                  fn, state, hr, line, t.year, t.month, t.day, t.hour, t.minute, t.second,
                  t.millisecond);
}

// Run may return S_FALSE while the graph is still on its way to running; that is a success code
// and is not logged.
HRESULT DirectShow::RunLogged(IMediaControl *control, const char *fn, int line) {
    HRESULT hr = control->Run();
    if (FAILED(hr)) {
        LogStateChangeFailure("run", hr, fn, line);
    }
    return hr;
}

HRESULT DirectShow::StopLogged(IMediaControl *control, const char *fn, int line) {
    HRESULT hr = control->Stop();
    if (FAILED(hr)) {
        LogStateChangeFailure("stop", hr, fn, line);
    }
    return hr;
}

bool DirectShow::HasVideoRenderer() const {
    return m_pEnhancedVideoRenderFilter != nullptr || m_pWndModeRender9Filter != nullptr ||
           m_pWndModeRender7Filter != nullptr || m_pWndModeRenderFilter != nullptr;
}

void DirectShow::NotifyVideoConnectFailed() {
    void *context = nullptr;
    PlayNotifyCallback callback = GraphNotifyCallback(&context);
    if (m_notified) {
        GraphLogTrace(4,
                      "%s() - video decoder still not connected; the user interface was told "
                      "once for this request\n",
                      "DirectShow::NotifyVideoConnectFailed");
        return;
    }
    // Set before the callback is looked at, so the failure counts as reported even with no
    // callback registered.
    m_notified = true;
    if (callback != nullptr) {
        callback(context, kPlayNotifyVideoConnectFailed, 0, 0);
    }
}

void DirectShow::LogStreamsWithoutDecoder(const EsList *list) {
    for (uint16_t i = 0; i < list->count && i < ES_LIST_MAX_ENTRIES; ++i) {
        const EsListEntry &entry = list->entries[i];
        VideoCodec video = VideoCodecOf(entry.streamType);
        // H264 types are put to the second test as well, so one that IsUndecodedVideoType reports
        // is logged although it has a codec. Types with another codec are not logged.
        if ((video == VideoCodec::None || video == VideoCodec::H264) &&
            IsUndecodedVideoType(entry.streamType)) {
            GraphLogTrace(4, "no decoder for stream type 0x%02X, PID %u: video hidden\n",
                          entry.streamType, entry.pid);
        } else if (video == VideoCodec::None && !HasAudioDecoder(entry.streamType)) {
            GraphLogTrace(4, "no decoder for stream type 0x%02X, PID %u: no sound\n",
                          entry.streamType, entry.pid);
        }
    }
}

// *ran tells the callers whether Run was called, apart from hr: it is true even if Run failed, and
// false when the function left before that. The callers record the list as started only when it is
// true.
HRESULT DirectShow::ConnectAndRunDecoders(const EsList *list, const char *fn, bool *ran) {
    *ran = false;
    // An audio failure is only logged and its hr is replaced by the video result, so a picture
    // without sound still runs.
    HRESULT hr = ConnectAudioDecoderFilter(list);
    if (FAILED(hr)) {
        GraphLogTrace(4, "%s() - Failed to ConnectAudioDecoderFilter!hr=0x%x\n", fn, hr);
    }
    hr = ConnectVideoDecoderFilter(list);
    if (FAILED(hr)) {
        GraphLogTrace(4, "%s() - Failed to ConnectVideoDecoderFilter!hr=0x%x\n", fn, hr);
        NotifyVideoConnectFailed();
        // With a renderer present, a failed video connection ends the start here, before Run. With
        // none, its hr is replaced by that of the query below.
        if (HasVideoRenderer()) {
            return hr;
        }
        // Without any video renderer the sound still plays.
    } else {
        GraphLogTrace(6, "%s() - ConnectVideoDecoderFilter success!\n", fn);
    }
    ComPtr<IMediaControl> control = MediaControl(fn, __LINE__, &hr);
    if (!control) {
        return hr;
    }
    hr = RunLogged(control.Get(), fn, __LINE__);
    *ran = true;
    return hr;
}

// Stops and strips a running graph, takes the new list, finds the pins, then creates, adds and
// connects the decoders and runs the graph. The order matters: the decoders are fed from
// demultiplexer pins, which must exist first.
HRESULT DirectShow::DecoderPlayStart(PlayRequestSlot *request, PlayRequestSlot *playControl) {
    static const char *const fn = "DirectShow::DecoderPlayStart";
    HRESULT hr = S_OK;
    if (GetFilterGraphStatus() == 2) {
        ComPtr<IMediaControl> control = MediaControl(fn, __LINE__, &hr);
        if (control && FAILED(hr = control->Stop())) {
            GraphLogTrace(4, "%s() - Failed to stop filter graph!hr=0x%x\n", fn, hr);
        }
        if (FAILED(hr = RemoveAllDecoderFilterFromGraph())) {
            GraphLogTrace(4, "%s() - RemoveAllDecoderFilterFromGraph failed!hr=0x%x\n", fn, hr);
        }
    }
    // A shorter request, such as the empty one from ResetGraph, keeps m_currentList. A full one
    // replaces it even if no entry is flagged for decoding; the count is then 0 and no decoder is
    // started.
    if (request->len >= sizeof(EsList)) {
        m_currentList = DecodedEntries(request);
    }
    ClearRequest(request);
    if (m_currentList.count != 0 && m_currentList.programNumber != 0) {
        if (!GetMCPushDemuxOutPin(&m_currentList)) {
            GraphLog("%s() - Failed to GetMCPushDemuxOutPin!\n", fn);
            GraphTrace(4, "%s() - Failed to GetMCPushDemuxOutPin\n", fn);
            return E_FAIL;
        }
        LogStreamsWithoutDecoder(&m_currentList);
        if (FAILED(hr = CreateDecoderFilters(&m_currentList))) {
            GraphLog("%s() - Failed to  CreateDecoderFilters!hr=0x%x\n", fn, hr);
        }
        if (FAILED(hr = AddDecoderFiltersToGraph(&m_currentList))) {
            GraphLog("%s() - Failed to  AddDecoderFiltersToGraph!hr=0x%x\n", fn, hr);
            GraphTrace(4, "%s() - Failed to AddDecoderFiltersToGraph!hr=0x%x\n", fn, hr);
        }
        bool ran = false;
        hr = ConnectAndRunDecoders(&m_currentList, fn, &ran);
        if (!ran) {
            return hr;
        }
        // DecoderPlayUpdate compares with this list, whereas m_currentList is the one a reset
        // starts again.
        m_lastStartedList = m_currentList;
    }
    ServePlayControlRequest(playControl, fn);
    return hr;
}

// The request is cleared even if the media control query fails and nothing is stopped. Stop comes
// before the removal because pins cannot be disconnected in a running graph. A failure to hide the
// video is only logged; the result is that of the removal.
HRESULT DirectShow::DecoderPlayStop(PlayRequestSlot *request, PlayRequestSlot *playControl) {
    static const char *const fn = "DirectShow::DecoderPlayStop";
    ClearRequest(request);
    HRESULT hr = S_OK;
    ComPtr<IMediaControl> control;
    if (FAILED(hr = QueryMediaControlInterface(control.ReleaseAndGetAddressOf()))) {
        return hr;
    }
    StopLogged(control.Get(), fn, __LINE__);
    if (FAILED(hr = DecoderHideVideoOnWindowedMode())) {
        GraphLog("%s() -  DecoderHideVideoOnWindowedMode failed.hr=0x%x Line:%d\n", fn, hr,
                 __LINE__);
    }
    if (FAILED(hr = RemoveAllDecoderFilterFromGraph())) {
        GraphLog("%s() - Fail to RemoveAllDecoderFilterFromGraph!hr=0x%x\n", fn, hr);
        GraphTrace(4, "%s() - Failed to RemoveAllDecoderFilterFromGraph!hr=0x%x\n", fn, hr);
    }
    ServePlayControlRequest(playControl, fn);
    return hr;
}

// Three cases: the same list restarts the graph; a different list with the same count exchanges
// the changed streams; otherwise, with no former list or another count, the decoders are left
// alone and only a play-control request is served.
HRESULT DirectShow::DecoderPlayUpdate(PlayRequestSlot *request, PlayRequestSlot *playControl) {
    static const char *const fn = "DirectShow::DecoderPlayUpdate";
    EsList newList = DecodedEntries(request);
    ClearRequest(request);
    HRESULT hr = S_OK;
    // Working copy: slots are blanked in it below, while m_lastStartedList stays intact until the
    // decoders have been run.
    EsList oldList = m_lastStartedList;
    if (oldList.count != 0 && std::memcmp(&newList, &oldList, sizeof(EsList)) == 0) {
        ComPtr<IMediaControl> control;
        if (FAILED(hr = QueryMediaControlInterface(control.ReleaseAndGetAddressOf()))) {
            GraphTrace(4, "%s() - Could not access IMediaControl interface!hr=0x%x\n", fn, hr);
            return hr;
        }
        StopLogged(control.Get(), fn, __LINE__);
        hr = RunLogged(control.Get(), fn, __LINE__);
    } else if (oldList.count != 0 && newList.count == oldList.count) {
        ComPtr<IMediaControl> control = MediaControl(fn, __LINE__, &hr);
        if (control && FAILED(hr = control->Stop())) {
            GraphLogTrace(4, "%s() - Failed to stop filter graph!hr=0x%x\n", fn, hr);
        }
        // The full new list is what a later graph reset must start again.
        m_currentList = newList;
        for (uint16_t i = 0; i < newList.count && i < ES_LIST_MAX_ENTRIES; ++i) {
            EsListEntry &before = oldList.entries[i];
            EsListEntry &after = newList.entries[i];
            // Compared slot by slot: with old PIDs 100, 101 and new PIDs 100, 201 of the same
            // types, slot 0 is blanked in both lists and only slot 1 reaches UpdateDecoderFilters
            // as a change. The same stream in another slot counts as changed.
            bool unchanged = before.pid == after.pid && before.streamType == after.streamType;
            bool clearedBefore = before.pid == 0 && before.streamType == 0;
            if (unchanged || clearedBefore) {
                before = EsListEntry{};
                after = EsListEntry{};
            }
        }
        if (FAILED(hr = UpdateDecoderFilters(&oldList, &newList))) {
            GraphLog("%s() - Failed to UpdateDecoderFilters!hr=0x%x\n", fn, hr);
            return hr;
        }
        bool ran = false;
        hr = ConnectAndRunDecoders(&newList, fn, &ran);
        if (!ran) {
            return hr;
        }
        m_lastStartedList = newList;
    }
    ServePlayControlRequest(playControl, fn);
    return hr;
}
