// Media types: what a pin connection carries. The format block and the
// record itself (when handed out by an enumerator) live in task memory.
#ifndef TAVELLO_DSHOW_MEDIA_TYPE_H
#define TAVELLO_DSHOW_MEDIA_TYPE_H

#include "com_object.h"
#include "guid.h"

// Major types, subtypes and format types of media types.
constexpr GUID MEDIATYPE_Video = MakeGuid("73646976-0000-0010-8000-00AA00389B71");
constexpr GUID MEDIATYPE_Audio = MakeGuid("73647561-0000-0010-8000-00AA00389B71");
constexpr GUID MEDIATYPE_Stream = MakeGuid("E436EB83-524F-11CE-9F53-0020AF0BA770");

constexpr GUID MEDIASUBTYPE_MPEG2_TRANSPORT = MakeGuid("E06D8023-DB46-11CF-B4D1-00805F6CBBEA");
constexpr GUID MEDIASUBTYPE_RGB32 = MakeGuid("E436EB7E-524F-11CE-9F53-0020AF0BA770");
constexpr GUID MEDIASUBTYPE_PCM = MakeGuid("00000001-0000-0010-8000-00AA00389B71");

constexpr GUID FORMAT_None = MakeGuid("0F6417D6-C318-11D0-A43F-00A0C9223196");
constexpr GUID FORMAT_VideoInfo = MakeGuid("05589F80-C356-11CE-BF01-00AA0055595A");
constexpr GUID FORMAT_WaveFormatEx = MakeGuid("05589F81-C356-11CE-BF01-00AA0055595A");

struct AM_MEDIA_TYPE {
    GUID majortype;
    GUID subtype;
    BOOL bFixedSizeSamples;
    BOOL bTemporalCompression;
    ULONG lSampleSize;
    GUID formattype;
    IUnknown *pUnk; // unused; released by FreeMediaType when set
    ULONG cbFormat;
    BYTE *pbFormat; // CoTaskMemAlloc'ed, cbFormat bytes, or null
};

// Frees the format block (and releases pUnk) and clears them; the record
// itself stays.
void FreeMediaType(AM_MEDIA_TYPE &mt);
// Frees the format block and the record, which CreateMediaType or an
// enumerator allocated. Null is ignored.
void DeleteMediaType(AM_MEDIA_TYPE *pmt);
// Copies source into target (which holds no format block yet);
// E_OUTOFMEMORY when the format block cannot be copied.
HRESULT CopyMediaType(AM_MEDIA_TYPE *target, const AM_MEDIA_TYPE *source);
// A task-memory copy for an enumerator or GetMediaType; null when out of
// memory.
AM_MEDIA_TYPE *CreateMediaType(const AM_MEDIA_TYPE *source);

// A media type that owns its format block: copying copies it, destruction
// frees it. Starts all-zero (GUID_NULL types) with fixed-size samples.
class CMediaType : public AM_MEDIA_TYPE {
public:
    CMediaType();
    CMediaType(const AM_MEDIA_TYPE &other);
    CMediaType(const CMediaType &other);
    CMediaType &operator=(const AM_MEDIA_TYPE &other);
    CMediaType &operator=(const CMediaType &other);
    ~CMediaType();

    void SetType(const GUID &major) { majortype = major; }
    void SetSubtype(const GUID &sub) { subtype = sub; }
    void SetFormatType(const GUID &format) { formattype = format; }
    void SetTemporalCompression(BOOL compressed) { bTemporalCompression = compressed; }
    void SetSampleSize(ULONG size);
    void SetVariableSize();
    // Replaces the format block with a copy of size bytes; false when out of
    // memory.
    bool SetFormat(const BYTE *format, ULONG size);
    // A zeroed format block of size bytes (the old one freed); null when out
    // of memory.
    BYTE *AllocFormatBuffer(ULONG size);
    void ResetFormatBuffer();

    const GUID *Type() const { return &majortype; }
    const GUID *Subtype() const { return &subtype; }
    const GUID *FormatType() const { return &formattype; }
    BYTE *Format() const { return pbFormat; }
    ULONG FormatLength() const { return cbFormat; }
    bool IsValid() const { return majortype != GUID_NULL; }
    // Every field the partial type sets (not GUID_NULL) is equal; a set
    // format type compares the format bytes too.
    bool MatchesPartial(const CMediaType *partial) const;
    // Same major type, subtype, format type and format bytes.
    bool operator==(const CMediaType &other) const;
    bool operator!=(const CMediaType &other) const { return !(*this == other); }
};

// The type a transport-stream source offers and the push demultiplexer's
// input takes: MEDIATYPE_Stream, MEDIASUBTYPE_MPEG2_TRANSPORT, no format
// block, no temporal compression.
CMediaType TransportStreamType();
bool IsTransportStreamType(const CMediaType &type);

#endif
