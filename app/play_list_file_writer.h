// Writes the play-list files on a thread of its own, so that a save never
// waits for the disk on the thread that saves. The lists are saved with
// PlayListMutex held, often on the GUI thread, and every rebuild of the
// play lists saves them; each write is made durable, which on a busy disk
// takes tens or hundreds of milliseconds.
//
// The bytes are fixed when a save is asked for, and the files are written
// in the order the saves were asked for. A save of a file whose previous
// bytes are still waiting replaces those bytes in their place in the
// queue: only the newest bytes are written, when the older ones would
// have been.
// Whoever reads the files waits for the writes first (WaitUntilWritten);
// the destructor writes what waits before it returns.
// See docs/decisions/0025-play-list-files-on-their-own-thread.md.
#ifndef TAVELLO_APP_PLAY_LIST_FILE_WRITER_H
#define TAVELLO_APP_PLAY_LIST_FILE_WRITER_H

#include "custom_play_list_files.h"
#include "json_file_save.h"

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// What writes the files; tests put their own in.
struct PlayListFileSavers {
    std::function<bool(const QString &, const QByteArray &, const QByteArray &)> customPair =
        SaveCustomPlayListFiles;
    std::function<bool(const QString &, const QByteArray &)> json = SaveJsonFile;
};

class PlayListFileWriter {
public:
    explicit PlayListFileWriter(PlayListFileSavers savers = {}) : savers_(std::move(savers)) {}
    ~PlayListFileWriter();
    PlayListFileWriter(const PlayListFileWriter &) = delete;
    PlayListFileWriter &operator=(const PlayListFileWriter &) = delete;

    // The custom list's file pair in the channel-list folder (see
    // SaveCustomPlayListFiles).
    void SaveCustomPair(const QString &folder, const QByteArray &json, const QByteArray &data);
    // One JSON file (see SaveJsonFile).
    void SaveJson(const QString &path, const QByteArray &content);

    // Returns once every save asked for so far is written (or has failed
    // and been logged).
    void WaitUntilWritten();

private:
    struct Job {
        QString target;
        std::function<void()> write;
    };

    void Enqueue(QString target, std::function<void()> write);
    void Run();

    const PlayListFileSavers savers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable written_;
    std::deque<Job> jobs_;
    bool writing_ = false;
    bool stopping_ = false;
    std::thread thread_; // started by the first save
};

#endif
