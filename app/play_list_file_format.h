// The contents of the two play-list files: the custom list as
// "CustomPlayList.json" with its companion "CustomPlayList.data", which
// carries the raw channel and service names byte for byte, and the deleted
// list as "DeletePlayList.json", with the names as JSON strings.
//
// Both JSON documents are an object with one member, "PlaylistItemInfo",
// an array with one element per entry: {"pChannelsItem": display record,
// "service_info_t": service record}. Texts are JSON strings of the bytes
// decoded as UTF-8, bytes one-character strings whose code is the byte's
// value, numbers JSON numbers. In the custom list the two names are the
// byte counts of their bytes in the data file, which holds, entry by
// entry, the channel name and then the service name, without separators.
//
// Reading accepts any input: missing keys read as empty texts and zeros, a
// negative length as 0, a length past the end of the data as what is left,
// a name longer than a 127-byte name field is cut (the data position still
// moves by the stored length), and every element gives an entry with two
// records of its own, zero records for an empty or missing object.
#ifndef TAVELLO_APP_PLAY_LIST_FILE_FORMAT_H
#define TAVELLO_APP_PLAY_LIST_FILE_FORMAT_H

#include "play_list_entry.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct CustomPlayListContent {
    QByteArray json;
    QByteArray data;
};

// Null entries give empty element objects.
CustomPlayListContent CustomPlayListFileContent(const QList<PlaylistItemInfo *> &entries);
QByteArray DeletePlayListFileContent(const QList<PlaylistItemInfo *> &entries);

// The number of data bytes the custom list's JSON names, to check against
// the data file's size.
qint64 CustomPlayListNameBytes(const QByteArray &json);

// What keeps the bytes of a play-list file from being a list a save wrote
// ("empty", "not JSON: ...", "no list of entries"); empty when nothing does.
QString PlayListFileDamage(const QByteArray &json);
// The same for the custom list's pair, whose names must also fit the data:
// the lengths add up to the data file's size, and no name holds a zero
// byte (a save writes each name up to its end).
QString CustomPlayListDamage(const QByteArray &json, const QByteArray &data);

// New entries, one per element, owned by the caller. The custom list's logo
// names come from the channel names (KvPlayerManager::GetChannelLogoName),
// the deleted list's from the file.
QList<PlaylistItemInfo *> CustomPlayListEntries(const QByteArray &json, const QByteArray &data);
QList<PlaylistItemInfo *> DeletePlayListEntries(const QByteArray &json);

#endif
