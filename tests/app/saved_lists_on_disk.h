// Saved channel lists on disk for the tests of the files that name them: a
// folder below the data folder's "ChannelList" with a sound list file, the
// index file and the settings file naming them as the player writes them.
#ifndef TAVELLO_TESTS_APP_SAVED_LISTS_ON_DISK_H
#define TAVELLO_TESTS_APP_SAVED_LISTS_ON_DISK_H

#include "channel_list_files.h"
#include "channel_list_index_file.h"
#include "player_fixture.h"

#include "si/channel_list_folders.h"

#include <QDir>
#include <QMap>

namespace tavello::test {

// The list folder's path as the player stores it (native, ending with a
// separator), below the fixture's data folder.
inline QString SavedListFolder(const PlayerFixture &fixture, const QString &name) {
    return QDir::toNativeSeparators(fixture.DataFile(QStringLiteral("ChannelList/") + name) +
                                    QLatin1Char('/'));
}

// A folder holding a list of one service.
inline QString MakeSavedList(const PlayerFixture &fixture, const QString &name) {
    const QString folder = SavedListFolder(fixture, name);
    QDir().mkpath(folder);
    WriteBytes(QDir::fromNativeSeparators(folder).toStdString() + CHANNEL_FILE_NAME,
               ListFileOfServices({ListedService(1, name.toStdString())}));
    return folder;
}

inline QByteArray SettingsNaming(const QString &currentFolder) {
    return "[CurrentChannelListConfig]\nCurrentChannelList=" + currentFolder.toUtf8() + "\n";
}

// Files of a folder whose names begin with the prefix.
inline QStringList FilesStartingWith(const QString &folder, const QString &prefix) {
    return QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files, QDir::Name);
}

inline QByteArray FileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace tavello::test

#endif
