/*
 * Parses the tab-separated table into rows and reduces the rows to distinct files, keeping table
 * order in both.
 */
#include "logo_table.h"

#include <QFile>
#include <QSet>

namespace tavello::skingen {

std::vector<LogoRow> ReadLogoTable(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return {};
    }
    std::vector<LogoRow> rows;
    int lineNumber = 0;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        ++lineNumber;
        // Only the newline is removed, so blanks around a name survive.
        if (line.endsWith('\n')) {
            line.chop(1);
        }
        if (line.isEmpty()) {
            continue;
        }
        const QList<QByteArray> fields = line.split('\t');
        // One malformed line discards the rows read so far; lineNumber also counts empty lines, so
        // the message matches an editor.
        if (fields.size() != 2 || fields[0].isEmpty() || fields[1].isEmpty()) {
            *error = QStringLiteral("%1:%2: not \"name TAB file\"").arg(path).arg(lineNumber);
            return {};
        }
        rows.push_back({QString::fromUtf8(fields[0]), QString::fromUtf8(fields[1])});
    }
    return rows;
}

std::vector<LogoFile> LogoFiles(const std::vector<LogoRow> &rows) {
    std::vector<LogoFile> files;
    // The set answers only whether a file was seen; the vector keeps the order.
    QSet<QString> seen;
    for (const LogoRow &row : rows) {
        if (!seen.contains(row.file)) {
            seen.insert(row.file);
            files.push_back({row.file, row.name});
        }
    }
    return files;
}

} // namespace tavello::skingen
