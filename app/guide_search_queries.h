// The guide queries of the programme search (EPG_QueryServices and
// EPG_QueryEvents), made on the calling thread: the condition block of a
// query, the values it compares, and the rows of a query made by up to
// three attempts that stop when the thread is asked to end.
#ifndef TAVELLO_APP_GUIDE_SEARCH_QUERIES_H
#define TAVELLO_APP_GUIDE_SEARCH_QUERIES_H

#include "si/epg_query.h"

#include <QByteArray>
#include <QString>
#include <QThread>

#include <cstdint>
#include <vector>

// The value of a service-name condition and of a genre or event-name
// condition, in UTF-8: the contains-match compares it with the decoded
// stored text (guide_text_match.h).
constexpr int kServiceNameValueBytes = 31;
constexpr int kTextValueBytes = 255;

// The text in UTF-8, cut to a value's bytes before the character that
// would not fit whole.
QByteArray TextValue(const QString &text, int maxBytes = kTextValueBytes);
QByteArray Decimal(int value);

// The condition block of one query: (column, value) pairs that hold their
// own values.
class Conditions {
public:
    Conditions &Add(const char *column, const QByteArray &value);
    Conditions &AddIds(uint16_t originalNetworkId, uint16_t transportStreamId, uint16_t serviceId);
    EPG_QueryCondition *Block();

private:
    std::vector<const char *> m_columns;
    std::vector<QByteArray> m_values;
    std::vector<DB_FieldPair> m_pairs;
    EPG_QueryCondition m_block{};
};

// The first block of a query's output when it holds rows, else null.
const EPG_EventResults_t *BlockOf(const EPG_OutputEvent &output);
const EPG_EventResults_t *BlockOf(const EPG_OutputService &output);
// Frees what a query gave and zeroes the output.
void Release(EPG_OutputEvent &output);
void Release(EPG_OutputService &output);

constexpr int kQueryAttempts = 3;

// The rows of one guide query, made by up to three attempts, each on a
// zeroed result; released with the object. The attempts stop at an answer
// (rows, or no matching row) and when the thread is asked to end; wait()
// runs after each failed one.
template <typename Output, typename Row> class QueryRows {
public:
    template <typename Run, typename Wait> QueryRows(Run run, Wait wait) {
        for (int attempt = 0; attempt < kQueryAttempts; ++attempt) {
            if (QThread::currentThread()->isInterruptionRequested()) {
                return;
            }
            Release(m_output);
            const int result = run(&m_output);
            if (result == 0 || result == -2) {
                return;
            }
            wait();
        }
    }
    ~QueryRows() { Release(m_output); }
    QueryRows(const QueryRows &) = delete;
    QueryRows &operator=(const QueryRows &) = delete;

    uint32_t Count() const { return BlockOf(m_output) ? BlockOf(m_output)->m_dwRowCount : 0; }
    const Row &At(uint32_t index) const {
        return static_cast<const Row *>(BlockOf(m_output)->m_pRows)[index];
    }

private:
    Output m_output{};
};

using EventRows = QueryRows<EPG_OutputEvent, EPG_SingleEvent_t>;
using ServiceRows = QueryRows<EPG_OutputService, EPG_SingleService_t>;

void NoWait();

template <typename Wait = decltype(&NoWait)>
EventRows QueryEvents(uint32_t table, uint32_t mask, uint32_t matchMode, Conditions &conditions,
                      Wait wait = &NoWait) {
    const EPG_EventQuery query{table, mask, matchMode, conditions.Block()};
    return EventRows([&](EPG_OutputEvent *out) { return EPG_QueryEvents(&query, out); }, wait);
}

ServiceRows QueryServices(uint32_t matchMode, Conditions &conditions);

// The short event of a row, null for another row.
const EPG_ShortEvent_t *ShortEventOf(const EPG_SingleEvent_t &row);
// The genre byte of a content or genre row; -1 for another row.
int GenreByteOf(const EPG_SingleEvent_t &row);
// The service of a service row, null for another row.
const EPG_ServiceInfo_t *ServiceInfoOf(const EPG_SingleService_t &row);

#endif
