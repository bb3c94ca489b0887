// The settings singleton initialised on a test's own folders with a saved
// channel list made current, for the tests of the play-list files.
#ifndef TAVELLO_TESTS_APP_PLAY_LIST_FILES_FIXTURE_H
#define TAVELLO_TESTS_APP_PLAY_LIST_FILES_FIXTURE_H

#include "play_list_entries.h"
#include "play_list_mutex.h"
#include "player_fixture.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace tavello::test {

class PlayListFilesFixture : public PlayerFixture {
public:
    PlayListFilesFixture() {
        manager = Init();
        listFolder = QDir::fromNativeSeparators(manager->GetChannelListPath()) +
                     QStringLiteral("2024_01_01_10_00_00_000/");
        QDir().mkpath(listFolder);
        manager->SetCurrentChannelList(QDir::toNativeSeparators(listFolder));
    }
    ~PlayListFilesFixture() {
        PlayListLock lock;
        ReleaseEntries(*GetCustomPlayListDataBase());
        ReleaseEntries(*GetDeletedPlayListDataBase());
    }

    QString ListFile(const QString &name) const { return listFolder + name; }

    // The saves asked for so far are written first.
    QByteArray Bytes(const QString &name) const {
        manager->WaitForPlayListFiles();
        QFile file(ListFile(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    // Every file of the channel-list folder with its content.
    QMap<QString, QByteArray> Files() const {
        manager->WaitForPlayListFiles();
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(listFolder).entryList(QDir::Files | QDir::Hidden)) {
            files.insert(name, Bytes(name));
        }
        return files;
    }

    KvPlayerManager *manager = nullptr;
    QString listFolder; // with "/" and a final "/"
};

} // namespace tavello::test

#endif
