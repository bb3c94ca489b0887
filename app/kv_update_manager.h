// Fetches the update description from the service's file host, keeps what
// it says and tells whether it names a newer player than the running one.
#ifndef TAVELLO_APP_KV_UPDATE_MANAGER_H
#define TAVELLO_APP_KV_UPDATE_MANAGER_H

#include "program_file_version.h"
#include "transfer_watchdog.h"
#include "update_check_settings.h"
#include "update_description.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

class KvUpdateManager : public QObject {
    Q_OBJECT
public:
    // The file version of an executable ("major.minor.build.revision" or
    // empty).
    using FileVersionReader = std::function<QString(const QString &path)>;

    static constexpr int kDefaultWatchdogMs = 30000;
    // A longer description is not read: the request fails.
    static constexpr int kMaxDescriptionBytes = 1024 * 1024;

    // The watchdog aborts a request without progress between two of its
    // ticks, watchdogMs apart.
    explicit KvUpdateManager(UpdateCheckSettings &settings, QObject *parent = nullptr,
                             int watchdogMs = kDefaultWatchdogMs,
                             FileVersionReader readFileVersion = ProgramFileVersion);

    // Fetches the description again; a request still running is aborted
    // first and reports its error.
    void CheckUpdate();
    // A request exists and is still running.
    bool IsDownloading() const;

    QString GetNetPlayerVersion() const { return m_values.playerVersion; }
    // The running program's version; empty until the first successful check.
    QString GetLocalPlayerVersion() const { return m_localPlayerVersion; }
    QString GetPlayerUrl() const { return m_values.playerUrl; }
    QString GetPlayerDate() const { return m_values.playerDate; }
    QString GetStickVersion() const { return m_values.stickVersion; }
    QString GetStickManufactid() const { return m_values.manufactId; }
    QString GetStickHardwareVersion() const { return m_values.hardwareVersion; }
    QString GetStickVariant() const { return m_values.variant; }
    QString GetStickSubvariant() const { return m_values.subvariant; }
    QString GetStickLoaderSequenceNumber() const { return m_values.loaderSequenceNumber; }
    QString GetStickDate() const { return m_values.stickDate; }
    // The stick software for a sub-variant; empty when the description has
    // none for it, never another sub-variant's.
    QString GetStickUrlBySubvariant(const QString &subvariant) const {
        return m_values.StickUrlBySubvariant(subvariant);
    }

public slots:
    // Aborts the running request, which then reports DownloadConfigFileErrorSig.
    void timeOutSlot();

signals:
    // The description names a newer player (never emitted with false).
    void UpdateIsNeed(bool isNeed);
    // The request failed or the description is not a well-formed document;
    // strError is the translated "Internet abnormal". The stored values and
    // the registry dates are unchanged.
    void DownloadConfigFileErrorSig(QString strError);
    // The description was received and read.
    void DownloadConfigFileSucceedSig();

private slots:
    void configDownloadfinish();
    void configReadyread();
    void configDloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);
    void downloadTimeOut();

private:
    void DownloadConfig();
    bool ParseConfig();
    QString GetFileVersion(const QString &path);
    bool Succeeded(QNetworkReply *reply) const;

    QByteArray m_description;
    bool m_descriptionTooLong = false;
    UpdateDescription m_values;
    QString m_localPlayerVersion;
    QNetworkAccessManager *m_accessManager = nullptr;
    QNetworkReply *m_reply = nullptr;
    TransferWatchdog m_watchdog;

    UpdateCheckSettings &m_settings;
    const FileVersionReader m_readFileVersion;
};

#endif
