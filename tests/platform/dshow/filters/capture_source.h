// A source filter for the filter tests: delivers the bytes of a capture in
// chunks of the size the stick's ring hands out, as fast as the graph takes
// them, the whole file a given number of times, then ends the stream.
#ifndef TAVELLO_TESTS_DSHOW_FILTERS_CAPTURE_SOURCE_H
#define TAVELLO_TESTS_DSHOW_FILTERS_CAPTURE_SOURCE_H

#include "dshow.h"

#include <string>
#include <vector>

namespace tavello::test {

constexpr CLSID CLSID_CaptureSource = MakeGuid("0E0E0E0E-0000-4000-8000-000000000011");

// A new source filter, referenced; null when the file cannot be read.
ComPtr<IBaseFilter> CreateCaptureSource(const std::string &path, int loops);

} // namespace tavello::test

#endif
