// The settings singleton's folders and resources: data and application
// folders, the folders handed to the receiver part, the settings store, the
// style sheets, the fonts and the service's addresses.
#include "kv_player_manager.h"

#include "native_path.h"
#include "service_hosts.h"
#include "settings.h"

#include "runtime/sm_datadir.h"
#include "stick/db/db_datadir.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QUrl>

namespace {

// Native form, ending with exactly one separator.
QString FolderPath(const QString &folder) {
    QString path = NativePath(folder);
    // Callers append names straight to the result, as in appPath_ + "Resources/skin/", so the
    // separator has to be there.
    if (!path.endsWith(QDir::separator())) {
        path += QDir::separator();
    }
    return path;
}

// The folder, made with its missing parents; its path all the same.
QString MadeFolder(const QString &path) {
    QDir().mkpath(path);
    return path;
}

// A UTF-8 buffer that the receiver part keeps a pointer to: never freed.
const char *ProcessLifetimeUtf8(const QString &text) {
    // The QByteArray from toUtf8() dies at the end of this statement, so its bytes are copied to
    // the heap.
    return qstrdup(text.toUtf8().constData());
}

// name serves only the log line. A sheet that cannot be opened yields an empty string, and
// start-up goes on without it.
QString ReadStyleSheet(const QString &path, const QString &name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug().noquote() << QStringLiteral("can't open %1 !").arg(name);
        return QString();
    }
    return QString::fromUtf8(file.readAll());
}

const QString kUpdateDescription = QStringLiteral("update Tavello TV Player.xml");

} // namespace

// Has to be the first step of Init after the locations are stored, since the later steps build
// their paths from these two members. A relative application folder is resolved against the
// working directory once, here, so a later change of that directory does not move it.
void KvPlayerManager::InitPaths() {
    dataPath_ = FolderPath(locations_.dataFolder);
    appPath_ = FolderPath(QDir(locations_.applicationFolder).absolutePath());
}

QString KvPlayerManager::GetAppPath() const {
    return appPath_;
}

// Not a plain getter: each call makes the folder again if it has vanished, so callers can create
// files or single sub-folders in it directly.
QString KvPlayerManager::GetDataPath() const {
    return MadeFolder(dataPath_);
}

QString KvPlayerManager::GetSkinPath() const {
    return NativePath(appPath_ + QStringLiteral("Resources/skin/"));
}

QString KvPlayerManager::GetLanguagePath() const {
    return NativePath(appPath_ + QStringLiteral("Language/"));
}

QString KvPlayerManager::GetResourcesPath() const {
    return NativePath(appPath_ + QStringLiteral("Resources/"));
}

QString KvPlayerManager::GetHtmlDePath() const {
    return NativePath(appPath_ + QStringLiteral("Resources/html-de/"));
}

QString KvPlayerManager::GetChannelListPath() const {
    return MadeFolder(GetDataPath() + NativePath(QStringLiteral("ChannelList/")));
}

const char *KvPlayerManager::GetDataPathUtf8() const {
    // The static is set once per process, so the first call has to come after InitPaths; an
    // earlier one would fix an empty path for good.
    static const char *const utf8 = ProcessLifetimeUtf8(GetDataPath());
    return utf8;
}

void KvPlayerManager::InitDatabasePath() {
    SM_SetDataDirectory(GetDataPathUtf8());
    const QString dataPath = GetDataPath();
    QDir(dataPath).mkdir(QStringLiteral("SqliteDateBase"));
    // Static for the same reason as in GetDataPathUtf8: the buffer has to outlive this call, and a
    // repeated call does not allocate another.
    static const char *const databaseFolder =
        ProcessLifetimeUtf8(NativePath(dataPath + QStringLiteral("SqliteDateBase/")));
    DB_SetDataDirectory(databaseFolder);
}

// Has to run before LoadOsdLanguage, which uses the store from Settings::settings() straight away.
void KvPlayerManager::OpenSettings() {
    const QString dataFolder = QDir::fromNativeSeparators(GetDataPath());
    QDir(dataFolder).mkdir(QStringLiteral("Configure"));
    Settings::open(dataFolder + QStringLiteral("Configure/Config.ini"));
}

// The sheets are kept as read, with "%1" still in them; the colour and icon getters fill it in on
// each call.
void KvPlayerManager::LoadStyleSheets() {
    const QString skin = QDir::fromNativeSeparators(GetSkinPath());
    iconStyleSheet_ =
        ReadStyleSheet(skin + QStringLiteral("iconStyle.qss"), QStringLiteral("iconStyle.qss"));
    colorStyleSheet_ =
        ReadStyleSheet(skin + QStringLiteral("colorStyle.qss"), QStringLiteral("colorStyle.qss"));
    fontStyleSheet_ =
        ReadStyleSheet(skin + QStringLiteral("fontStyle.qss"), QStringLiteral("fontStyle.qss"));
    layoutStyleSheet_ =
        ReadStyleSheet(skin + QStringLiteral("layoutStyle.qss"), QStringLiteral("layoutStyle.qss"));
}

QString KvPlayerManager::GetColorStyleSheet() const {
    // replace() changes the string it is called on, so it works on a copy and the stored sheet
    // keeps its placeholder. The path is written with "/" because a backslash starts an escape in
    // a style sheet: "C:\App\" goes in as "C:/App/".
    return QString(colorStyleSheet_)
        .replace(QStringLiteral("%1"), QDir::fromNativeSeparators(appPath_));
}

QString KvPlayerManager::GetFontStyleSheet() const {
    return fontStyleSheet_;
}

QString KvPlayerManager::GetIconStyleSheet() const {
    return QString(iconStyleSheet_)
        .replace(QStringLiteral("%1"), QDir::fromNativeSeparators(appPath_));
}

QString KvPlayerManager::GetLayoutStyleSheet() const {
    return layoutStyleSheet_;
}

// The fonts the style sheets name: Open Sans, and Carlito in place of
// Calibri. A file that cannot be registered is skipped.
void KvPlayerManager::LoadFonts() {
    const QString app = QDir::fromNativeSeparators(appPath_);
    for (const char *file :
         {"Fonts/OpenSans-Italic-webfont.ttf", "Fonts/OpenSans-LightItalic-webfont.ttf",
          "Fonts/OpenSans-Light-webfont.ttf", "Fonts/OpenSans-Regular-webfont.ttf",
          "Fonts/OpenSans-SemiboldItalic-webfont.ttf", "Fonts/OpenSans-Semibold-webfont.ttf"}) {
        QFontDatabase::addApplicationFont(app + QLatin1String(file));
    }
    const QDir fonts(app + QStringLiteral("Fonts/"));
    // Carlito is found by pattern, so whichever of its styles are in the folder get registered;
    // with none there, the loop does nothing.
    for (const QString &file :
         fonts.entryList({QStringLiteral("Carlito-*.ttf")}, QDir::Files, QDir::Name)) {
        QFontDatabase::addApplicationFont(fonts.filePath(file));
    }
    // A substitute is used only where the named family is not available, so a machine that has
    // Calibri or Segoe UI keeps showing it.
    QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
    QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Open Sans"));
}

void KvPlayerManager::SetUpdateServerUrl(const QString &base) {
    updateServerUrl_ = base;
}

QString KvPlayerManager::GetUpdateXmlUrl() {
    // Without a base set through SetUpdateServerUrl, the description comes from the service's file
    // host.
    if (updateServerUrl_.isEmpty()) {
        return QStringLiteral("https://") + ServiceFileHost() +
               QStringLiteral("/software/updates/usb-pc/") + kUpdateDescription;
    }
    QString address = updateServerUrl_;
    // Without the slash, a base ending in "pc" would run into the file name as "pcupdate Tavello
    // TV Player.xml". fromUserInput then adds a scheme to a base given without one and turns an
    // absolute local path into a file address.
    if (!address.endsWith(QLatin1Char('/'))) {
        address += QLatin1Char('/');
    }
    return QUrl::fromUserInput(address + kUpdateDescription).toString();
}

// Uses the same host that KvNetWorkCheckThread looks up by default, so a change to
// ServiceWebHost() affects both.
QString KvPlayerManager::GetSupportUrl() const {
    return QStringLiteral("https://") + ServiceWebHost() + QStringLiteral("/hilfe/category/19");
}
