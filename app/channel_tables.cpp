/*
 * Parses two tables compiled in as text into rows, each on the first call of its accessor. The
 * rows live in function statics, so the returned references stay valid until the program ends, and
 * C++ makes their first construction thread-safe.
 */
#include "channel_tables.h"

#include <QByteArray>
#include <QList>

#include <utility>

namespace {

// "name TAB value" a line, UTF-8; a name may end with a blank.
constexpr char kLogoTable[] =
#include "channel_logo_table.inc"
    ;
constexpr char kOrderTable[] =
#include "channel_order_table.inc"
    ;

// The two fields of every line that has them.
std::vector<std::pair<QString, QString>> TableLines(const char *table) {
    std::vector<std::pair<QString, QString>> lines;
    for (const QByteArray &line : QByteArray(table).split('\n')) {
        const int tab = line.indexOf('\t');
        // Splits at the first tab and trims nothing, so a blank at the end of a name survives.
        // Lines without a tab or with an empty name are dropped, as is the empty piece after a
        // final newline.
        if (tab > 0) {
            lines.emplace_back(QString::fromUtf8(line.left(tab)),
                               QString::fromUtf8(line.mid(tab + 1)));
        }
    }
    return lines;
}

} // namespace

const std::vector<ChannelLogoRow> &ChannelLogoTable() {
    static const std::vector<ChannelLogoRow> rows = [] {
        std::vector<ChannelLogoRow> table;
        for (auto &[name, file] : TableLines(kLogoTable)) {
            table.push_back({name, file});
        }
        return table;
    }();
    return rows;
}

const std::vector<ChannelOrderRow> &ChannelOrderTable() {
    static const std::vector<ChannelOrderRow> rows = [] {
        std::vector<ChannelOrderRow> table;
        for (auto &[name, position] : TableLines(kOrderTable)) {
            // toInt gives 0 for text that is no number.
            table.push_back({position.toInt(), name});
        }
        return table;
    }();
    return rows;
}
