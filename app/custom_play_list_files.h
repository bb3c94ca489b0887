// The custom list's file pair in a channel-list folder, "CustomPlayList.json"
// and "CustomPlayList.data", saved so that a reader always finds a matching
// pair: the one of the last complete save, or the one before it.
//
// A save writes both files in full to temporary files first; when either
// cannot be written, neither is committed. Then the current files get hard
// links "CustomPlayList.data.prev" and "CustomPlayList.json.prev", the .data
// is renamed into place, then the .json, and the links are removed. A
// reader that finds the .data replaced while the .json is still the linked
// one reads the .data.prev. Where the .json has no link, the reader reads
// the .data.prev when the lengths in the .json add up to its size but not
// to the .data's.
//
// A save of the bytes both files already hold, with no link left by a save
// cut short, writes nothing: see AlreadySaved.
#ifndef TAVELLO_APP_CUSTOM_PLAY_LIST_FILES_H
#define TAVELLO_APP_CUSTOM_PLAY_LIST_FILES_H

#include <QByteArray>
#include <QString>

// folder: the channel-list folder, written with "/" and ending with "/".
// Failures go to the debug log ("open json file fail!", "open data file
// fail!"); false when the previous pair is still the current one.
bool SaveCustomPlayListFiles(const QString &folder, const QByteArray &json, const QByteArray &data);

enum class CustomPairRead {
    Read,    // json and data hold the pair
    Missing, // the folder holds neither file: the list has no custom order
    Damaged, // the pair does not read as a save wrote it; it was moved aside
};

// The pair as the last complete save left it. A pair that does not read (a
// file that cannot be opened, a list file that is cut, empty or no list,
// names that do not fit the data file, a data file without its list file)
// is never read in part, nor left for a save to replace: each of its files
// is kept under a dated name (see KeepDamagedFileAside) and the folder is
// left without a pair. A missing data file reads as an empty one.
CustomPairRead ReadCustomPlayListFiles(const QString &folder, QByteArray *json, QByteArray *data);

#endif
