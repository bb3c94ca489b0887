// The parameter value of the codec vendor's configuration interface:
// integers only.
#ifndef TAVELLO_DSHOW_VARIANT_H
#define TAVELLO_DSHOW_VARIANT_H

#include "com_types.h"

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

#endif
