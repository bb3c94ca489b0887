/*
 * Runs one update check at a time: it downloads the description into memory, parses it and
 * compares the offered player version with the running one. DownloadConfig starts the request,
 * configReadyread gathers the bytes, and configDownloadfinish decides the outcome and sends the
 * signals. The watchdog, a new check and an oversized description all stop a request through
 * timeOutSlot, so an abort ends in the same finish handler as a network failure. m_reply marks the
 * current request; it is null before the first one and after a reply without error has been taken
 * over.
 */
#include "kv_update_manager.h"

#include "verified_request.h"

#include <QCoreApplication>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <QVersionNumber>

#include <utility>

namespace {

// A version is a dotted row of numbers and nothing else ("1.2.x" and
// "v1.2" are not versions).
bool ReadVersion(const QString &text, QVersionNumber &version) {
    const QString trimmed = text.trimmed();
    int end = -1;
    version = QVersionNumber::fromString(trimmed, &end);
    // The parser stops at the first character that does not fit, so the end position must equal
    // the length: "1.2.x" stops at 3 of 5 and is refused. Empty text gives a null version and is
    // refused too.
    return !version.isNull() && end == trimmed.size();
}

// Trailing zeros do not count: 1.2 equals 1.2.0.0.
bool IsNewer(const QString &offered, const QString &installed) {
    QVersionNumber offeredVersion;
    QVersionNumber installedVersion;
    if (!ReadVersion(offered, offeredVersion) || !ReadVersion(installed, installedVersion)) {
        // If either version is unreadable, no update is offered.
        return false;
    }
    return offeredVersion.normalized() > installedVersion.normalized();
}

} // namespace

KvUpdateManager::KvUpdateManager(UpdateCheckSettings &settings, QObject *parent, int watchdogMs,
                                 FileVersionReader readFileVersion)
    : QObject(parent), m_watchdog(watchdogMs), m_settings(settings),
      m_readFileVersion(std::move(readFileVersion)) {
    connect(&m_watchdog, &TransferWatchdog::Tick, this, &KvUpdateManager::downloadTimeOut);
}

void KvUpdateManager::CheckUpdate() {
    DownloadConfig();
}

bool KvUpdateManager::IsDownloading() const {
    return m_reply != nullptr && m_reply->isRunning();
}

// Aborting makes the reply emit finished, which brings configDownloadfinish into play while
// m_reply is still set.
void KvUpdateManager::timeOutSlot() {
    if (IsDownloading()) {
        m_reply->abort();
    }
}

void KvUpdateManager::DownloadConfig() {
    // Must come before the disconnect below, or the aborted request could not report its error.
    // The buffer and the flag are reset only afterwards, so they start clean for the new request.
    timeOutSlot();
    m_description.clear();
    m_descriptionTooLong = false;

    const QNetworkRequest request = MakeVerifiedRequest(QUrl(m_settings.GetUpdateXmlUrl()));
    if (m_reply != nullptr) {
        // A failed reply is still held here. It is cut off before its deferred deletion so that
        // nothing late from it reaches the new request.
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->deleteLater();
    }
    if (m_accessManager != nullptr) {
        m_accessManager->deleteLater();
    }
    m_accessManager = new QNetworkAccessManager(this);
    m_reply = m_accessManager->get(request);
    connect(m_reply, &QNetworkReply::finished, this, &KvUpdateManager::configDownloadfinish);
    connect(m_reply, &QNetworkReply::readyRead, this, &KvUpdateManager::configReadyread);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &KvUpdateManager::configDloadProgress);
    m_watchdog.Start();
}

void KvUpdateManager::configReadyread() {
    if (m_reply == nullptr || m_descriptionTooLong) {
        return;
    }
    // The size is tested before reading, so the buffer never passes the limit. With 1048000 bytes
    // held, 576 more make exactly 1048576 and are accepted; 577 more end the request.
    if (m_description.size() + m_reply->bytesAvailable() > kMaxDescriptionBytes) {
        // Set before the abort, because the finish handler consults it through Succeeded.
        m_descriptionTooLong = true;
        m_description.clear();
        timeOutSlot();
        return;
    }
    m_description += m_reply->readAll();
}

void KvUpdateManager::configDloadProgress(qlonglong bytesReceived, qlonglong) {
    m_watchdog.Received(bytesReceived);
}

void KvUpdateManager::downloadTimeOut() {
    // Called at each tick; the request goes on as long as bytes arrived since the last one.
    if (!m_watchdog.Progressed()) {
        timeOutSlot();
    }
}

// The request ended without error with a success status, no redirection
// (none is followed) and a description of at most kMaxDescriptionBytes.
bool KvUpdateManager::Succeeded(QNetworkReply *reply) const {
    if (reply->error() != QNetworkReply::NoError || m_descriptionTooLong) {
        return false;
    }
    if (reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid()) {
        return false;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 200 && status <= 299;
}

void KvUpdateManager::configDownloadfinish() {
    QNetworkReply *reply = m_reply;
    // A signal from a reply that is no longer the current one is ignored.
    if (reply == nullptr || sender() != reply) {
        return;
    }
    m_watchdog.Stop();

    // Bytes may remain unread at the end. They go through configReadyread to keep the size limit,
    // which can set m_descriptionTooLong; that is why Succeeded is asked a second time.
    if (Succeeded(reply)) {
        configReadyread();
    }
    if (!Succeeded(reply)) {
        // The failed reply stays until the next request replaces it.
        emit DownloadConfigFileErrorSig(tr("Internet abnormal"));
        return;
    }
    disconnect(reply, nullptr, this, nullptr);
    reply->deleteLater();
    // Released before any further signal goes out, so a receiver that starts a new check finds no
    // old reply.
    m_reply = nullptr;
    if (!ParseConfig()) {
        emit DownloadConfigFileErrorSig(tr("Internet abnormal"));
        return;
    }
    GetFileVersion(QCoreApplication::applicationFilePath());
    // The version was read just above, so the comparison uses the program file as it is now.
    // UpdateIsNeed is sent before the success signal.
    if (IsNewer(m_values.playerVersion, m_localPlayerVersion)) {
        emit UpdateIsNeed(true);
    }
    emit DownloadConfigFileSucceedSig();
}

// The values and the registry dates change only when the whole description
// is a well-formed document.
bool KvUpdateManager::ParseConfig() {
    if (!m_values.Read(m_description)) {
        return false;
    }
    // A description without a player entry leaves the stored player date alone; the same holds for
    // the stick below.
    if (m_values.playerEntryRead) {
        m_settings.SetPlayerUpdateAvailableTime(m_values.playerDate);
    }
    if (m_values.stickEntryRead) {
        m_settings.SetDeviceUpdateAvailableTime(m_values.stickDate);
    }
    return true;
}

QString KvUpdateManager::GetFileVersion(const QString &path) {
    m_localPlayerVersion = m_readFileVersion(QDir::toNativeSeparators(path));
    return m_localPlayerVersion;
}
