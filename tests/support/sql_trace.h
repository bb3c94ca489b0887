// Records the text of every SQL statement that starts running on any SQLite
// connection opened while it is alive (the connections of the code under
// test included). Statement texts are recorded as prepared, without their
// bound values.
#ifndef TAVELLO_TEST_SUPPORT_SQL_TRACE_H
#define TAVELLO_TEST_SUPPORT_SQL_TRACE_H

#include <string>
#include <vector>

namespace tavello::test {

class SqlTrace {
public:
    SqlTrace();
    ~SqlTrace();
    SqlTrace(const SqlTrace &) = delete;
    SqlTrace &operator=(const SqlTrace &) = delete;

    std::vector<std::string> statements() const;
    void clear();
};

} // namespace tavello::test

#endif
