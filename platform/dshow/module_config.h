// The codec vendor's parameter interface of its demultiplexer and decoders,
// with the parameters the playback graph sets and reads.
#ifndef TAVELLO_DSHOW_MODULE_CONFIG_H
#define TAVELLO_DSHOW_MODULE_CONFIG_H

#include "com_object.h"
#include "com_types.h"

// The parameter value of the codec vendor's configuration interface:
// integers only.
typedef uint16_t VARTYPE;

constexpr VARTYPE VT_EMPTY = 0;
constexpr VARTYPE VT_I4 = 3;
constexpr VARTYPE VT_UI4 = 19;

struct VARIANT {
    VARTYPE vt;
    union {
        LONG lVal;   // VT_I4
        ULONG ulVal; // VT_UI4
    };
};

inline void VariantInit(VARIANT *v) {
    v->vt = VT_EMPTY;
    v->ulVal = 0;
}
inline void VariantClear(VARIANT *v) {
    VariantInit(v);
}

constexpr IID IID_IModuleConfig = MakeGuid("486F726E-4D43-49B9-8A0C-C22A2B0524E8");

struct IModuleConfig : IUnknown {
    virtual HRESULT SetValue(const GUID *param, const VARIANT *value) = 0;
    virtual HRESULT GetValue(const GUID *param, VARIANT *value) = 0;
    // Applies the values set since the last commit.
    virtual HRESULT CommitChanges(VARIANT *reason) = 0;
};

// Demultiplexer options (the graph sets VT_UI4 1, VT_I4 1, VT_UI4 0).
constexpr GUID DEMUX_OPTION_1 = MakeGuid("16B4149A-235F-4289-9209-57A8E4DE926E");
constexpr GUID DEMUX_OPTION_2 = MakeGuid("1B7AD5DB-0226-44EB-8270-2255FAE8CA3C");
constexpr GUID DEMUX_OPTION_3 = MakeGuid("A2649B3F-B593-47F2-958D-C022A9E189CB");
// Read-only: non-zero once the demultiplexer has parsed the PAT and every
// PMT since its input was last connected.
constexpr GUID DEMUX_PARSING_DONE = MakeGuid("D7366D60-EBCE-4C69-8BAD-3D1235E3B4B3");

// HEVC decoder options.
constexpr GUID HEVC_DEMULTIPLEXER_MODE = MakeGuid("1E09A189-3C37-4715-A73C-BA5C8ADBF55B");
constexpr GUID HEVC_ERROR_CONCEALMENT = MakeGuid("BB8F00E9-655B-47C4-966A-A4B4BBF8D2D2");
constexpr GUID HEVC_HARDWARE_ACCELERATION = MakeGuid("BA6DDF74-5F8A-4BDC-88BB-A2563314BC3E");

#endif
