/*
 * Turns the name-to-folder map into JSON text and back. ChannelListIndexPairs reads leniently and
 * reports no fault, so ChannelListIndexDamage is the function that tells a broken file from an
 * empty index. For a broken one, ChannelListIndexReadablePairs searches the raw text instead of
 * parsing it.
 */
#include "channel_list_index_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace {

// One JSON string as it stands in the text, quotes included, decoded.
QString DecodedJsonString(const QString &quoted) {
    // The string is wrapped in an array to give the parser a whole document; one that does not
    // decode comes back empty.
    const QJsonDocument document =
        QJsonDocument::fromJson(QStringLiteral("[%1]").arg(quoted).toUtf8());
    return document.array().at(0).toString();
}

} // namespace

QByteArray ChannelListIndexFileContent(const QMap<QString, QString> &index) {
    QJsonArray elements;
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        QJsonObject element;
        element.insert(it.key(), it.value());
        elements.append(element);
    }
    return QJsonDocument(elements).toJson(QJsonDocument::Indented);
}

QList<QPair<QString, QString>> ChannelListIndexPairs(const QByteArray &content) {
    QList<QPair<QString, QString>> pairs;
    // Text that does not parse yields an empty array and so no pairs. A name that stands in two
    // elements gives two pairs, in file order.
    for (const QJsonValue &element : QJsonDocument::fromJson(content).array()) {
        const QJsonObject members = element.toObject();
        for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
            pairs.append({it.key(), it.value().toString()});
        }
    }
    return pairs;
}

// Returns the first fault found. The text "[]" passes, as an index without lists.
QString ChannelListIndexDamage(const QByteArray &content) {
    if (content.trimmed().isEmpty()) {
        return QStringLiteral("empty");
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError) {
        return QStringLiteral("not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset);
    }
    if (!document.isArray()) {
        return QStringLiteral("not an array");
    }
    for (const QJsonValue &element : document.array()) {
        if (!element.isObject()) {
            return QStringLiteral("an element that is no object");
        }
        const QJsonObject members = element.toObject();
        for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
            if (!it.value().isString()) {
                return QStringLiteral("the folder of \"%1\" is no text").arg(it.key());
            }
        }
    }
    return QString();
}

QList<QPair<QString, QString>> ChannelListIndexReadablePairs(const QByteArray &content) {
    // Inside the quotes a backslash takes the next character with it, so an escaped quote does not
    // end the string. A text cut off as [{"A": "x"}, {"B": "y still gives the pair A, x; B has no
    // closing quote and is passed over.
    static const QRegularExpression member(
        QStringLiteral(R"(("(?:[^"\\\x00-\x1f]|\\.)*")\s*:\s*("(?:[^"\\\x00-\x1f]|\\.)*"))"));
    QList<QPair<QString, QString>> pairs;
    auto matches = member.globalMatch(QString::fromUtf8(content));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        pairs.append({DecodedJsonString(match.captured(1)), DecodedJsonString(match.captured(2))});
    }
    return pairs;
}
