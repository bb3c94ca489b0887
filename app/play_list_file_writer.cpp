/*
 * Saving threads put jobs into a queue, and one worker thread, started by the first job, takes
 * them out and runs them. The mutex guards the queue and both flags, but is released during a
 * write, so new saves can be queued meanwhile.
 */
#include "play_list_file_writer.h"

#include <algorithm>

PlayListFileWriter::~PlayListFileWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so that the worker cannot miss it between testing its condition and
        // going to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PlayListFileWriter::SaveCustomPair(const QString &folder, const QByteArray &json,
                                        const QByteArray &data) {
    Enqueue(QStringLiteral("custom pair in ") + folder,
            [this, folder, json, data] { savers_.customPair(folder, json, data); });
}

void PlayListFileWriter::SaveJson(const QString &path, const QByteArray &content) {
    Enqueue(QStringLiteral("json ") + path, [this, path, content] { savers_.json(path, content); });
}

void PlayListFileWriter::WaitUntilWritten() {
    std::unique_lock<std::mutex> lock(mutex_);
    written_.wait(lock, [this] { return jobs_.empty() && !writing_; });
}

void PlayListFileWriter::Enqueue(QString target, std::function<void()> write) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const auto waiting = std::find_if(
            jobs_.begin(), jobs_.end(), [&target](const Job &job) { return job.target == target; });
        if (waiting != jobs_.end()) {
            waiting->write = std::move(write);
        } else {
            jobs_.push_back({std::move(target), std::move(write)});
        }
        if (!thread_.joinable()) {
            thread_ = std::thread(&PlayListFileWriter::Run, this);
        }
    }
    wake_.notify_one();
}

void PlayListFileWriter::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // Reached with an empty queue only when stopping; jobs still waiting are run first.
        if (jobs_.empty()) {
            return;
        }
        const std::function<void()> write = std::move(jobs_.front().write);
        // Removed before the write starts, so a new save of the same target queues a fresh job.
        // Until the write ends, writing_ alone tells WaitUntilWritten about it.
        jobs_.pop_front();
        writing_ = true;
        lock.unlock();
        write();
        lock.lock();
        writing_ = false;
        written_.notify_all();
    }
}
