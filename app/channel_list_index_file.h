// The channel-list index file "Configure/ChannelListName.json": a JSON
// array of objects, each with one member, the list's name, whose value is
// the list's folder.
#ifndef TAVELLO_APP_CHANNEL_LIST_INDEX_FILE_H
#define TAVELLO_APP_CHANNEL_LIST_INDEX_FILE_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// One element per name, in name order, in the indented form.
QByteArray ChannelListIndexFileContent(const QMap<QString, QString> &index);

// Every member of every element object as a (name, folder) pair, in array
// order; a value that is not a string gives an empty folder; a document
// that is not an array gives none.
QList<QPair<QString, QString>> ChannelListIndexPairs(const QByteArray &content);

// What keeps the content from being an index as the writer writes it
// (empty, not JSON, not an array, an element that is no object, a folder
// that is no text); empty when it reads.
QString ChannelListIndexDamage(const QByteArray &content);

// The pairs that a damaged file still shows: every member written as
// "name": "folder" in its text, in file order, whatever surrounds it.
QList<QPair<QString, QString>> ChannelListIndexReadablePairs(const QByteArray &content);

#endif
