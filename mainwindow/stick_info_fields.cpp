/*
 * Takes the stick's version text and chip id apart by plain text and number conversion.
 */
#include "stick_info_fields.h"

StickVersionParts SplitStickVersion(const QString &text) {
    const int last = text.lastIndexOf(QLatin1Char('-'));
    if (last < 0) {
        return {text, text};
    }
    // With a single dash this is -1, so "7-8" gives "7-8" and "7".
    const int before = text.left(last).lastIndexOf(QLatin1Char('-'));
    return {text.mid(before + 1), text.mid(before + 1, last - before - 1)};
}

QString StickSubvariantOfChip(const QString &chipId) {
    bool ok = false;
    const qulonglong chip = chipId.trimmed().toULongLong(&ok, 16);
    // "13" is 19 in decimal: 19 % 10 + 1 = 10, written "a".
    return QString::number((ok ? chip : 0) % 10 + 1, 16);
}
