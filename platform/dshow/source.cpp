// Push-source filter base: the pin array.
#include "source.h"

#include <algorithm>

// Keeps a source filter's output pins in an array that they enter and leave through AddPin and
// RemovePin, with the filter lock held in the pin methods. The array owns them, so destroying the
// filter deletes those still in it.
CSource::CSource(const WCHAR *objectName, REFCLSID clsid)
    : CBaseFilter(objectName, &m_cStateLock, clsid) {}

CSource::~CSource() {
    // Each stream's destructor takes itself out of the array.
    while (!m_paStreams.empty()) {
        delete m_paStreams.back();
    }
}

int CSource::GetPinCount() {
    CAutoLock lock(&m_cStateLock);
    return static_cast<int>(m_paStreams.size());
}

CBasePin *CSource::GetPin(int n) {
    CAutoLock lock(&m_cStateLock);
    if (n < 0 || n >= static_cast<int>(m_paStreams.size())) {
        return nullptr;
    }
    return m_paStreams[static_cast<size_t>(n)];
}

HRESULT CSource::AddPin(CSourceStream *stream) {
    CAutoLock lock(&m_cStateLock);
    try {
        m_paStreams.push_back(stream);
    } catch (const std::bad_alloc &) {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT CSource::RemovePin(CSourceStream *stream) {
    CAutoLock lock(&m_cStateLock);
    auto found = std::find(m_paStreams.begin(), m_paStreams.end(), stream);
    if (found == m_paStreams.end()) {
        return S_FALSE;
    }
    // Pins behind the removed one move down: with three pins, removing index 0 turns index 2 into
    // 1.
    m_paStreams.erase(found);
    return S_OK;
}
