// The saved channel lists as they lie on disk: one folder each below the
// data folder's "ChannelList", named after the date and time of the save
// ("yyyy_MM_dd_hh_mm_ss_zzz"), each holding its "channellist.txt". The
// index and the settings name them by absolute paths; these functions find
// them again when those paths no longer lead to them (a data folder
// restored under another home) or when the index no longer names them (a
// damaged index file).
#ifndef TAVELLO_APP_SAVED_LIST_FOLDERS_H
#define TAVELLO_APP_SAVED_LIST_FOLDERS_H

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

// Whether the folder (ending with a separator) holds a list file.
bool HoldsChannelList(const QString &folder);

// Whether the folder's list file loads as it stands (a whole list).
bool LoadableChannelList(const QString &folder);

// listsFolder: the folder of the lists, native, ending with a separator.
// The folder as stored when it exists (or is empty); else the folder of
// the same name below listsFolder when that exists; else as stored.
QString FoundListFolder(const QString &stored, const QString &listsFolder);

// The newest folder below listsFolder whose list can be loaded, native and
// ending with a separator; empty when there is none. Newer folders whose
// list cannot be loaded are reported.
QString NewestReadableListFolder(const QString &listsFolder);

// The list to use at start: the stored folder when its list loads, else
// the newest folder below listsFolder whose list loads, else the stored
// folder. A stored list file that does not load is reported once and left
// as it is.
QString ChannelListToUse(const QString &stored, const QString &listsFolder);

// The index made anew from what is on disk: each named pair whose folder
// is found (by its own name) below listsFolder keeps its name; every other
// folder there that holds a list file ("channellist.txt") is named after its date and time
// ("yyyy-MM-dd hh:mm:ss"), or after the folder itself when its name is no
// date or that name is taken.
QMap<QString, QString> RebuiltChannelListIndex(const QList<QPair<QString, QString>> &named,
                                               const QString &listsFolder);

#endif
