#include "channel_list_index_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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
    for (const QJsonValue &element : QJsonDocument::fromJson(content).array()) {
        const QJsonObject members = element.toObject();
        for (auto it = members.constBegin(); it != members.constEnd(); ++it) {
            pairs.append({it.key(), it.value().toString()});
        }
    }
    return pairs;
}
