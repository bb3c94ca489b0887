// Downloads one file at a time from an http or https address into the
// "Download/" folder of the per-user data folder, with progress reports, a
// watchdog that aborts a stalled transfer, and a check that the file is
// whole before it is reported as done.
#ifndef TAVELLO_APP_KV_NETWORK_MANAGER_H
#define TAVELLO_APP_KV_NETWORK_MANAGER_H

#include "transfer_watchdog.h"

#include <QFile>
#include <QNetworkReply>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;

class KvNetWorkManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultWatchdogMs = 30000;
    // Redirections followed per download; one more fails the download.
    static constexpr int kMaxRedirects = 10;

    // dataFolder is the per-user data folder; files go to its "Download/".
    // The watchdog aborts a request without progress between two of its
    // ticks, watchdogMs apart.
    explicit KvNetWorkManager(QString dataFolder, QObject *parent = nullptr,
                              int watchdogMs = kDefaultWatchdogMs);
    // Ends a running download; its partial file is removed.
    ~KvNetWorkManager() override;

    // Starts downloading url into "Download/" + the last component of its
    // path and writes that file's path into localPath. The body goes to
    // "<file>.part" first and replaces the file once it is whole. A running
    // download of this instance is cancelled first. When the download cannot
    // start (no http or https address, no usable file name, the file cannot
    // be written) DownLoadError is emitted once, no request is made and
    // localPath is left as it was.
    void DownloadFile(const QString &url, QString &localPath);

    // A request exists and is still running.
    bool IsDownloading() const;

public slots:
    // Aborts the running request, which then fails like a network error.
    void timeOutSlot();

signals:
    // Percentage of the running download; 0 while the total is not known.
    void DownLoadProgress(int progress);
    // The file is complete on disk.
    void DownLoadSucceed();
    // The download failed; err is the translated "Internet abnormal". A
    // network failure reports it twice: once when the reply reports the
    // error and once when it finishes.
    void DownLoadError(QString err);
    // Every progress report, raw.
    void DownLoadProgressSig(qlonglong bytesReceived, qlonglong bytesTotal);

private slots:
    void httpFinished();
    void httpReadyRead();
    void updateDataReadProgress(qlonglong bytesRead, qlonglong totalBytes);
    void DownloadErrorSlot(QNetworkReply::NetworkError code);
    void downloadTimeOut();

private:
    void StartRequest();
    bool FollowRedirect(const QUrl &target);
    bool IsWhole(QNetworkReply *reply) const;
    bool ReplaceTarget();
    void CleanUp();
    QString PartPath() const;

    QUrl m_url;
    QNetworkAccessManager *m_accessManager = nullptr;
    QNetworkReply *m_reply = nullptr;
    std::unique_ptr<QFile> m_file;
    TransferWatchdog m_watchdog;

    const QString m_dataFolder;
    // The file the download ends in; the body is written beside it first.
    QString m_targetPath;
    qint64 m_bytesWritten = 0;
    bool m_writeFailed = false;
    int m_redirects = 0;
};

#endif
