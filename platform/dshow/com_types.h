// Plain types of the component-object layer: result codes, integer and
// string types in the shapes the graph code is written against.
#ifndef TAVELLO_DSHOW_COM_TYPES_H
#define TAVELLO_DSHOW_COM_TYPES_H

#include <cstddef>
#include <cstdint>

typedef int32_t HRESULT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t DWORD;
typedef int32_t BOOL;
typedef uint8_t BYTE;
typedef int64_t LONGLONG;
typedef wchar_t WCHAR;
typedef WCHAR *LPWSTR;
typedef const WCHAR *LPCWSTR;

// Stream and clock times in units of 100 ns.
typedef int64_t REFERENCE_TIME;
constexpr REFERENCE_TIME UNITS = 10000000;
constexpr REFERENCE_TIME MILLISECONDS = 10000;

// A native window handle (a Qt WId: 64 bits wide).
typedef uintptr_t OAHWND;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
constexpr LONG OATRUE = -1;
constexpr LONG OAFALSE = 0;

inline bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
inline bool FAILED(HRESULT hr) {
    return hr < 0;
}

#endif
