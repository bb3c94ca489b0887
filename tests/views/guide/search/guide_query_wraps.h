// The guide queries of the search, as a test program linked with
// --wrap=EPG_QueryEvents and --wrap=EPG_QueryServices sees them: every call
// reaches the real query after an optional delay, and the call recorder
// keeps what it asked for.
#ifndef TAVELLO_TESTS_VIEWS_GUIDE_SEARCH_GUIDE_QUERY_WRAPS_H
#define TAVELLO_TESTS_VIEWS_GUIDE_SEARCH_GUIDE_QUERY_WRAPS_H

#include "call_recorder.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tavello::test {

// The value a call is recorded under: a service query, or an event query
// of a table and a result mask.
inline constexpr uint32_t kServiceQuery = 0xFFFF;
inline constexpr uint32_t EventQueryOf(uint32_t table, uint32_t mask) {
    return table << 8 | mask;
}

// The recorder of the wrapped queries; a call's data is its match mode
// byte followed by each condition's column and value, each ending in a
// zero byte.
CallRecorder &GuideQueries();

struct QueryCall {
    uint32_t kind;
    uint32_t matchMode;
    std::vector<std::pair<std::string, std::string>> pairs;
};
QueryCall ReadQueryCall(const RecordedCall &call);

// Each query waits this long before it runs (0: none).
void SetQueryDelayMs(int milliseconds);

} // namespace tavello::test

#endif
