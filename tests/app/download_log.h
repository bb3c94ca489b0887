// What one download manager reported, for the network tests.
#ifndef TAVELLO_TESTS_APP_DOWNLOAD_LOG_H
#define TAVELLO_TESTS_APP_DOWNLOAD_LOG_H

#include "kv_network_manager.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QStringList>

// Connects to four signals of one manager and keeps what they carry in order of arrival, so a test
// can compare whole sequences once the download is over.
class DownloadLog {
public:
    explicit DownloadLog(KvNetWorkManager &manager) {
        QObject::connect(&manager, &KvNetWorkManager::DownLoadProgress, &m_context,
                         [this](int percent) { percents.append(percent); });
        QObject::connect(&manager, &KvNetWorkManager::DownLoadProgressSig, &m_context,
                         [this](qlonglong received, qlonglong total) {
                             reports.append({received, total});
                         });
        QObject::connect(&manager, &KvNetWorkManager::DownLoadSucceed, &m_context,
                         [this] { ++succeeded; });
        QObject::connect(&manager, &KvNetWorkManager::DownLoadError, &m_context,
                         [this](const QString &text) { errors.append(text); });
    }

    // Stays true after the first success or error, so a log that has seen one download cannot tell
    // when a second one ends.
    bool Ended() const { return succeeded > 0 || !errors.isEmpty(); }

    QList<int> percents;
    QList<QPair<qlonglong, qlonglong>> reports;
    int succeeded = 0;
    QStringList errors;

private:
    // Receiver of the connections: Qt drops them when it is destroyed, so no lambda runs on a dead
    // log.
    QObject m_context;
};

#endif
