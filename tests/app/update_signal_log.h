// The signals of an update manager, in the order they came.
#ifndef TAVELLO_TESTS_APP_UPDATE_SIGNAL_LOG_H
#define TAVELLO_TESTS_APP_UPDATE_SIGNAL_LOG_H

#include "kv_update_manager.h"

#include <QObject>
#include <QStringList>

class UpdateSignalLog {
public:
    explicit UpdateSignalLog(KvUpdateManager &manager) {
        QObject::connect(&manager, &KvUpdateManager::UpdateIsNeed, &m_context,
                         [this](bool isNeed) { seen.append(isNeed ? "update" : "no update"); });
        QObject::connect(&manager, &KvUpdateManager::DownloadConfigFileSucceedSig, &m_context,
                         [this] { seen.append("succeeded"); });
        QObject::connect(&manager, &KvUpdateManager::DownloadConfigFileErrorSig, &m_context,
                         [this](const QString &text) { seen.append("error: " + text); });
    }

    // A check ended when it reported success or an error.
    int Ends() const { return seen.count("succeeded") + seen.filter("error: ").size(); }

    QStringList seen;

private:
    QObject m_context;
};

#endif
