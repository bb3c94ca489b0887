// Media types and their format blocks.
#include "media_type.h"
#include "class_factory.h"

#include <cstring>

// Manages media types whose format block is task memory owned by the type and whose pUnk is a
// counted reference. CopyMediaType makes the deep copy on which CreateMediaType and the CMediaType
// constructors and assignments rest, and FreeMediaType undoes it. FreeMediaType leaves the
// structure itself alone, while DeleteMediaType also frees it and so suits only types from
// CreateMediaType or other task memory. Pointers are nulled after release, so freeing the contents
// twice does no harm.
void FreeMediaType(AM_MEDIA_TYPE &mt) {
    CoTaskMemFree(mt.pbFormat);
    mt.pbFormat = nullptr;
    mt.cbFormat = 0;
    if (mt.pUnk != nullptr) {
        mt.pUnk->Release();
        mt.pUnk = nullptr;
    }
}

void DeleteMediaType(AM_MEDIA_TYPE *pmt) {
    if (pmt == nullptr) {
        return;
    }
    FreeMediaType(*pmt);
    CoTaskMemFree(pmt);
}

// Overwrites the target without freeing what it held, so the caller must free an old format first;
// this also lets CreateMediaType pass uninitialised memory.
HRESULT CopyMediaType(AM_MEDIA_TYPE *target, const AM_MEDIA_TYPE *source) {
    if (target == nullptr || source == nullptr) {
        return E_POINTER;
    }
    *target = *source;
    if (source->cbFormat != 0 && source->pbFormat != nullptr) {
        target->pbFormat = static_cast<BYTE *>(CoTaskMemAlloc(source->cbFormat));
        if (target->pbFormat == nullptr) {
            target->cbFormat = 0;
            // The pointer came from the plain structure copy and has no reference of its own yet;
            // left in place, a later FreeMediaType would release one too many.
            target->pUnk = nullptr;
            return E_OUTOFMEMORY;
        }
        std::memcpy(target->pbFormat, source->pbFormat, source->cbFormat);
    } else {
        target->pbFormat = nullptr;
        target->cbFormat = 0;
    }
    if (target->pUnk != nullptr) {
        target->pUnk->AddRef();
    }
    return S_OK;
}

AM_MEDIA_TYPE *CreateMediaType(const AM_MEDIA_TYPE *source) {
    auto *copy = static_cast<AM_MEDIA_TYPE *>(CoTaskMemAlloc(sizeof(AM_MEDIA_TYPE)));
    if (copy == nullptr) {
        return nullptr;
    }
    if (FAILED(CopyMediaType(copy, source))) {
        // Freeing the bare structure is enough, since a failed copy owns neither a format block
        // nor a reference.
        CoTaskMemFree(copy);
        return nullptr;
    }
    return copy;
}

CMediaType::CMediaType() : AM_MEDIA_TYPE() {
    lSampleSize = 1;
    bFixedSizeSamples = TRUE;
}

CMediaType::CMediaType(const AM_MEDIA_TYPE &other) : AM_MEDIA_TYPE() {
    CopyMediaType(this, &other);
}

CMediaType::CMediaType(const CMediaType &other) : AM_MEDIA_TYPE() {
    CopyMediaType(this, &other);
}

CMediaType &CMediaType::operator=(const AM_MEDIA_TYPE &other) {
    // Without this test, self-assignment would free the format block and then copy from the
    // emptied type.
    if (&other != this) {
        FreeMediaType(*this);
        CopyMediaType(this, &other);
    }
    return *this;
}

CMediaType &CMediaType::operator=(const CMediaType &other) {
    // The cast selects the AM_MEDIA_TYPE overload; without it this operator would call itself
    // forever.
    return *this = static_cast<const AM_MEDIA_TYPE &>(other);
}

CMediaType::~CMediaType() {
    FreeMediaType(*this);
}

void CMediaType::SetSampleSize(ULONG size) {
    lSampleSize = size;
    // Size 0 stands for samples of varying size, which is how SetVariableSize uses it.
    bFixedSizeSamples = size != 0 ? TRUE : FALSE;
}

void CMediaType::SetVariableSize() {
    SetSampleSize(0);
}

bool CMediaType::SetFormat(const BYTE *format, ULONG size) {
    // The old block is freed before the copy, so format must not point into it. Size 0 just clears
    // the format and counts as success; a failed allocation returns false with the old format
    // gone.
    BYTE *block = AllocFormatBuffer(size);
    if (block == nullptr) {
        return size == 0;
    }
    std::memcpy(block, format, size);
    return true;
}

BYTE *CMediaType::AllocFormatBuffer(ULONG size) {
    ResetFormatBuffer();
    if (size == 0) {
        return nullptr;
    }
    pbFormat = static_cast<BYTE *>(CoTaskMemAlloc(size));
    if (pbFormat == nullptr) {
        return nullptr;
    }
    std::memset(pbFormat, 0, size);
    // Set only after the allocation succeeded, so a nonzero cbFormat goes with a real block.
    cbFormat = size;
    return pbFormat;
}

void CMediaType::ResetFormatBuffer() {
    CoTaskMemFree(pbFormat);
    pbFormat = nullptr;
    cbFormat = 0;
}

// GUID_NULL in partial acts as a wildcard, and a null format type also skips the format block. A
// partial type with only MEDIATYPE_Stream set therefore matches any stream subtype and format.
bool CMediaType::MatchesPartial(const CMediaType *partial) const {
    if (partial->majortype != GUID_NULL && partial->majortype != majortype) {
        return false;
    }
    if (partial->subtype != GUID_NULL && partial->subtype != subtype) {
        return false;
    }
    if (partial->formattype == GUID_NULL) {
        return true;
    }
    return partial->formattype == formattype && partial->cbFormat == cbFormat &&
           (cbFormat == 0 || std::memcmp(partial->pbFormat, pbFormat, cbFormat) == 0);
}

// Sample size, the fixed-size and compression flags and pUnk are not compared. The length test
// guards memcmp, as empty formats have null pointers.
bool CMediaType::operator==(const CMediaType &other) const {
    return majortype == other.majortype && subtype == other.subtype &&
           formattype == other.formattype && cbFormat == other.cbFormat &&
           (cbFormat == 0 || std::memcmp(pbFormat, other.pbFormat, cbFormat) == 0);
}

CMediaType TransportStreamType() {
    CMediaType type;
    type.SetType(MEDIATYPE_Stream);
    type.SetSubtype(MEDIASUBTYPE_MPEG2_TRANSPORT);
    type.SetFormatType(FORMAT_None);
    type.SetTemporalCompression(FALSE);
    return type;
}

bool IsTransportStreamType(const CMediaType &type) {
    // The format type is not checked, so a transport stream that carries a format block also
    // qualifies.
    return *type.Type() == MEDIATYPE_Stream && *type.Subtype() == MEDIASUBTYPE_MPEG2_TRANSPORT;
}
