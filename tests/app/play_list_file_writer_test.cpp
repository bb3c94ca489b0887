// The play-list file writer with savers that record what they are given
// and can be held at a gate, so that a test decides when the "disk"
// finishes a write.
#include "play_list_file_writer.h"

#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The savers' record and gate. While the gate is shut, a write waits in
// it; `Entered` waits until the given number of writes have begun.
class Disk {
public:
    PlayListFileSavers Savers() {
        PlayListFileSavers savers;
        savers.customPair = [this](const QString &folder, const QByteArray &json,
                                   const QByteArray &data) {
            return Write("pair " + folder.toUtf8() + ": " + json + " " + data);
        };
        savers.json = [this](const QString &path, const QByteArray &content) {
            return Write("json " + path.toUtf8() + ": " + content);
        };
        return savers;
    }

    void Shut() {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = false;
    }
    void Open() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    void Entered(int begun) {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [&] { return begun_ >= begun; });
    }
    QList<QByteArray> Written() {
        std::lock_guard<std::mutex> lock(mutex_);
        return written_;
    }

private:
    bool Write(const QByteArray &what) {
        std::unique_lock<std::mutex> lock(mutex_);
        ++begun_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        written_.append(what);
        return true;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = true;
    int begun_ = 0;
    QList<QByteArray> written_;
};

} // namespace

class PlayListFileWriterTest : public QObject {
    Q_OBJECT

private slots:
    // The saving thread goes on while the disk holds a write; the writes
    // come in the order asked for, and a save of a file whose bytes are
    // still waiting replaces them.
    void savesDoNotWaitForTheDisk() {
        Disk disk;
        PlayListFileWriter writer(disk.Savers());
        disk.Shut();
        writer.SaveCustomPair("/list/", "j1", "d1");
        disk.Entered(1);
        writer.SaveJson("/list/DeletePlayList.json", "x1");
        writer.SaveCustomPair("/list/", "j2", "d2");
        writer.SaveCustomPair("/other/", "j1", "d1");
        writer.SaveCustomPair("/list/", "j3", "d3");
        QCOMPARE(disk.Written(), QList<QByteArray>());

        disk.Open();
        writer.WaitUntilWritten();
        QCOMPARE(disk.Written(),
                 (QList<QByteArray>{"pair /list/: j1 d1", "json /list/DeletePlayList.json: x1",
                                    "pair /list/: j3 d3", "pair /other/: j1 d1"}));
    }

    // Waiting returns only once the writes are made, the one in progress
    // included; with nothing asked for it returns at once.
    void waitingEndsWithTheLastWrite() {
        Disk disk;
        PlayListFileWriter writer(disk.Savers());
        writer.WaitUntilWritten();
        disk.Shut();
        writer.SaveJson("/a.json", "1");
        writer.SaveJson("/b.json", "2");
        disk.Entered(1);
        // Opened from another thread at any moment of the wait.
        std::thread opener([&disk] { disk.Open(); });
        writer.WaitUntilWritten();
        QCOMPARE(disk.Written().size(), 2);
        opener.join();
    }

    // The end of the writer writes what still waits.
    void theEndWritesWhatWaits() {
        Disk disk;
        auto writer = std::make_unique<PlayListFileWriter>(disk.Savers());
        disk.Shut();
        writer->SaveJson("/a.json", "1");
        disk.Entered(1);
        writer->SaveJson("/b.json", "2");
        writer->SaveJson("/a.json", "3");
        std::thread opener([&disk] { disk.Open(); });
        writer.reset();
        opener.join();
        QCOMPARE(disk.Written(),
                 (QList<QByteArray>{"json /a.json: 1", "json /b.json: 2", "json /a.json: 3"}));
    }
};

QTEST_APPLESS_MAIN(PlayListFileWriterTest)
#include "play_list_file_writer_test.moc"
