/*
 * Carries a download through a chain of reply signals: DownloadFile checks the address, opens the
 * ".part" file and calls StartRequest, httpReadyRead appends the body as it arrives, and
 * httpFinished decides between redirect, success and failure. m_reply and m_file belong to the one
 * current request; CleanUp resets both before httpFinished emits its result, so that signal finds
 * the object idle. A failed write is only noted in m_writeFailed and judged at the end. The
 * watchdog aborts a stalled reply, which then ends through the same slots as a network error.
 */
#include "kv_network_manager.h"

#include "verified_request.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <utility>

namespace {

bool IsWebAddress(const QUrl &url) {
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// "." and ".." name folders, and a NUL character would cut the path short when it reaches the
// operating system.
bool IsUsableFileName(const QString &name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QChar(0));
}

QString WithTrailingSlash(QString folder) {
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(QLatin1Char('/'))) {
        folder += QLatin1Char('/');
    }
    return folder;
}

} // namespace

KvNetWorkManager::KvNetWorkManager(QString dataFolder, QObject *parent, int watchdogMs)
    : QObject(parent), m_watchdog(watchdogMs),
      m_dataFolder(WithTrailingSlash(std::move(dataFolder))) {
    connect(&m_watchdog, &TransferWatchdog::Tick, this, &KvNetWorkManager::downloadTimeOut);
}

KvNetWorkManager::~KvNetWorkManager() {
    if (m_reply != nullptr) {
        // abort() emits the reply's signals; disconnecting first keeps them from running slots of
        // a half-destroyed object. The reply itself is a child of the access manager and goes with
        // it below.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
    if (m_file) {
        m_file->close();
        m_file->remove();
    }
    delete m_accessManager;
}

void KvNetWorkManager::DownloadFile(const QString &url, QString &localPath) {
    // When abort() runs httpFinished at once, that slot has already cleaned up and m_reply is null
    // at the next check.
    if (IsDownloading()) {
        timeOutSlot();
    }
    if (m_reply != nullptr) {
        // The cancelled request has not reported its end: drop it unheard.
        const QString part = PartPath();
        CleanUp();
        QFile::remove(part);
    }

    m_url = QUrl(url);
    // Reset here and not in StartRequest, which also runs for each redirect: the count has to last
    // for the whole download.
    m_redirects = 0;
    // The query is not part of the path, so "/files/my%20list.zip?v=2" gives "my list.zip".
    // Decoding comes before fileName(), so an encoded slash counts as a separator; a path ending
    // in "/" gives an empty name and is refused.
    const QString name = QFileInfo(m_url.path(QUrl::FullyDecoded)).fileName();
    if (!IsWebAddress(m_url) || !IsUsableFileName(name)) {
        qDebug() << "cannot download" << url;
        emit DownLoadError(tr("Internet abnormal"));
        return;
    }

    const QString downloads = m_dataFolder + QStringLiteral("Download");
    if (!QDir(downloads).exists()) {
        QDir().mkpath(downloads);
    }
    const QString target = downloads + QLatin1Char('/') + name;
    if (QFile::exists(target)) {
        QFile::remove(target);
    }
    auto file = std::make_unique<QFile>(target + QStringLiteral(".part"));
    file->remove();
    if (!file->open(QIODevice::WriteOnly)) {
        qDebug().noquote()
            << tr("Unable to save the file %1: %2.").arg(target, file->errorString());
        emit DownLoadError(tr("Internet abnormal"));
        return;
    }

    m_targetPath = target;
    m_file = std::move(file);
    m_bytesWritten = 0;
    m_writeFailed = false;
    StartRequest();
    localPath = target;
}

bool KvNetWorkManager::IsDownloading() const {
    return m_reply != nullptr && m_reply->isRunning();
}

void KvNetWorkManager::timeOutSlot() {
    if (IsDownloading()) {
        m_reply->abort();
    }
}

void KvNetWorkManager::StartRequest() {
    const QNetworkRequest request = MakeVerifiedRequest(m_url);
    if (m_accessManager != nullptr) {
        // It may still be delivering the previous reply's last signal.
        m_accessManager->deleteLater();
    }
    m_accessManager = new QNetworkAccessManager(this);
    m_reply = m_accessManager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &KvNetWorkManager::httpFinished);
    connect(m_reply, &QNetworkReply::readyRead, this, &KvNetWorkManager::httpReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this,
            &KvNetWorkManager::updateDataReadProgress);
    connect(m_reply, &QNetworkReply::errorOccurred, this, &KvNetWorkManager::DownloadErrorSlot);
    m_watchdog.Start();
}

void KvNetWorkManager::httpReadyRead() {
    if (!m_file || m_reply == nullptr) {
        return;
    }
    const QByteArray bytes = m_reply->readAll();
    if (bytes.isEmpty()) {
        return;
    }
    const qint64 written = m_file->write(bytes);
    // A short or failed write does not stop the transfer; the flag makes IsWhole refuse the file
    // when the reply finishes.
    if (written != bytes.size()) {
        m_writeFailed = true;
        return;
    }
    m_bytesWritten += written;
}

void KvNetWorkManager::updateDataReadProgress(qlonglong bytesRead, qlonglong totalBytes) {
    m_watchdog.Received(bytesRead);
    int percent = 0;
    // The total is zero or negative while the length is unknown, which leaves 0 percent. The cast
    // cuts the fraction off: 1500 of 4000 bytes is 37.5 and reports 37.
    if (totalBytes > 0) {
        percent = static_cast<int>(static_cast<double>(bytesRead) / totalBytes * 100.0);
    }
    emit DownLoadProgress(percent);
    emit DownLoadProgressSig(bytesRead, totalBytes);
}

void KvNetWorkManager::downloadTimeOut() {
    if (!m_watchdog.Progressed()) {
        timeOutSlot();
    }
}

// The reply that reports an error finishes by itself right after; it is
// not aborted again from here.
void KvNetWorkManager::DownloadErrorSlot(QNetworkReply::NetworkError) {
    emit DownLoadError(tr("Internet abnormal"));
}

void KvNetWorkManager::httpFinished() {
    QNetworkReply *reply = m_reply;
    if (reply == nullptr || sender() != reply) {
        return;
    }
    bool failed = reply->error() != QNetworkReply::NoError;
    if (!failed) {
        // Picks up bytes that arrived after the last readyRead, before the file is closed and
        // measured.
        httpReadyRead();
    }
    if (m_file) {
        // Buffered bytes may reach the disk only now, so a full disk can show up here first.
        // Closing also has to come before FollowRedirect reopens the file or ReplaceTarget renames
        // it.
        m_file->flush();
        m_file->close();
        if (m_file->error() != QFileDevice::NoError) {
            m_writeFailed = true;
        }
    }

    const QVariant target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
    if (!failed && target.isValid()) {
        // A relative target is resolved against the current address. Once followed, m_reply and
        // m_file already serve the new request, so going on to CleanUp would drop it. The file
        // keeps the name taken from the first address.
        if (FollowRedirect(m_url.resolved(target.toUrl()))) {
            return;
        }
        failed = true;
    }
    if (!failed && !(IsWhole(reply) && ReplaceTarget())) {
        failed = true;
    }

    const QString part = PartPath();
    CleanUp();
    if (failed) {
        QFile::remove(part);
        emit DownLoadError(tr("Internet abnormal"));
    } else {
        emit DownLoadSucceed();
    }
}

// Only http and https targets are followed, never from https to http, and
// at most kMaxRedirects per download. The body starts again from 0 bytes.
bool KvNetWorkManager::FollowRedirect(const QUrl &target) {
    if (!IsWebAddress(target) || m_redirects >= kMaxRedirects) {
        return false;
    }
    if (m_url.scheme() == QLatin1String("https") && target.scheme() == QLatin1String("http")) {
        return false;
    }
    // The refusals come before any state changes, so on false the old reply is still in place for
    // httpFinished to clean up.
    if (!m_file || !m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    ++m_redirects;
    m_url = target;
    disconnect(m_reply, nullptr, this, nullptr);
    m_reply->deleteLater();
    m_reply = nullptr;
    m_bytesWritten = 0;
    m_writeFailed = false;
    StartRequest();
    return true;
}

// Every write succeeded, the server answered with success, and when it gave
// the length of an unencoded body, that many bytes are in the file.
bool KvNetWorkManager::IsWhole(QNetworkReply *reply) const {
    if (m_writeFailed || !m_file) {
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status < 200 || status > 299) {
        return false;
    }
    // For an encoded body such as gzip the bytes written may be the unpacked ones, so their count
    // need not match the header. Otherwise a header of 1000 with 600 bytes written fails.
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (length.isValid() && (encoding.isEmpty() || encoding == "identity")) {
        return m_bytesWritten == length.toLongLong();
    }
    return true;
}

bool KvNetWorkManager::ReplaceTarget() {
    // QFile::rename does not overwrite an existing file, so the target has to be gone first.
    if (QFile::exists(m_targetPath) && !QFile::remove(m_targetPath)) {
        return false;
    }
    return QFile::rename(PartPath(), m_targetPath);
}

// Leaves the ".part" file on disk; callers remove it afterwards, once the reset has closed it. The
// reply goes through deleteLater because this can run inside its own finished signal.
void KvNetWorkManager::CleanUp() {
    if (m_reply != nullptr) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    m_file.reset();
    m_watchdog.Stop();
}

QString KvNetWorkManager::PartPath() const {
    return m_targetPath + QStringLiteral(".part");
}
