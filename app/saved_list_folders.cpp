/*
 * Leads stored folder paths that may have gone stale back to lists on disk. Folders are matched by
 * the last part of their path, so a list is still recognised after the data folder has moved. The
 * choice at start tries the stored list first and then the receiver's search for the newest one
 * that loads. Rebuilding the index joins the names still known with the folders found.
 */
#include "saved_list_folders.h"

#include "native_path.h"

#include "runtime/sm_stored_file.h"
#include "si/channel_list_folders.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int kFolderRoom = 4096;
constexpr int kDamageRoom = 256;

// The last part of a stored folder path, written with either separator and
// ending with one or not.
QString FolderName(const QString &stored) {
    // Qt converts backslashes only on Windows, so the replacement below covers paths stored there
    // and read elsewhere. "C:\lists\a\" gives "a"; a text without separators comes back whole.
    QString path = QDir::fromNativeSeparators(stored);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The closing separator matters: HoldsChannelList appends the file name directly.
QString ListFolder(const QString &listsFolder, const QString &name) {
    return listsFolder + name + QDir::separator();
}

// Drops the milliseconds: "2020_03_04_05_06_07_089" becomes "2020-03-04 05:06:07". Two saves
// within one second therefore get the same name, which RebuiltChannelListIndex has to settle.
QString NameFromDate(const QString &folderName) {
    const QDateTime saved =
        QDateTime::fromString(folderName, QStringLiteral("yyyy_MM_dd_hh_mm_ss_zzz"));
    return saved.isValid() ? saved.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) : folderName;
}

// What keeps the folder's list file from loading; empty when it loads.
QString ListDamage(const QString &folder) {
    if (folder.isEmpty()) {
        return QStringLiteral("no folder");
    }
    const QByteArray path = QFile::encodeName(QDir::fromNativeSeparators(folder));
    char damage[kDamageRoom];
    if (CHANNEL_CheckServiceInfoFile(path.constData(), static_cast<uint32_t>(path.size()), damage,
                                     sizeof(damage)) == 0) {
        return QString();
    }
    return QString::fromUtf8(damage);
}

// Whether the receiver's search for the newest list that loads, which
// ended at newest (empty: at none), passed over the folder and so has
// reported it: it walks the folders below listsFolder newest first.
bool PassedOver(const QString &folder, const QString &newest, const QString &listsFolder) {
    // Only folders directly below listsFolder can have been walked; cleanPath removes the closing
    // separators that would spoil the comparison.
    const QString parent = QFileInfo(QDir::cleanPath(QDir::fromNativeSeparators(folder))).path();
    if (parent != QDir::cleanPath(QDir::fromNativeSeparators(listsFolder))) {
        return false;
    }
    // The date fields have fixed widths, largest unit first, so text order is time order: a name
    // ending in "07_090" is newer than one ending in "07_089".
    return newest.isEmpty() || FolderName(folder) > FolderName(newest);
}

} // namespace

bool HoldsChannelList(const QString &folder) {
    return !folder.isEmpty() && QFileInfo::exists(folder + QStringLiteral(CHANNEL_FILE_NAME));
}

QString FoundListFolder(const QString &stored, const QString &listsFolder) {
    if (stored.isEmpty() || QFileInfo(stored).isDir()) {
        return stored;
    }
    const QString name = FolderName(stored);
    // Without the test for an empty name, a stored path of nothing but separators would match
    // listsFolder itself.
    if (!name.isEmpty() && QFileInfo(ListFolder(listsFolder, name)).isDir()) {
        return ListFolder(listsFolder, name);
    }
    return stored;
}

bool LoadableChannelList(const QString &folder) {
    return ListDamage(folder).isEmpty();
}

QString ChannelListToUse(const QString &stored, const QString &listsFolder) {
    const QString damage = ListDamage(stored);
    if (damage.isEmpty()) {
        return stored;
    }
    // The search must come before the report: PassedOver needs its result to tell whether the
    // stored list was already reported, and the message names the replacement.
    const QString newest = NewestReadableListFolder(listsFolder);
    if (HoldsChannelList(stored) && !PassedOver(stored, newest, listsFolder)) {
        const QByteArray file = QFile::encodeName(QDir::fromNativeSeparators(stored) +
                                                  QStringLiteral(CHANNEL_FILE_NAME));
        const QByteArray instead = newest.isEmpty() ? QByteArrayLiteral("no other list can be read")
                                                    : "using " + QFile::encodeName(newest);
        SM_ReportStoredFile("channel list %s is damaged (%s); left as it is, %s", file.constData(),
                            damage.toUtf8().constData(), instead.constData());
    }
    return newest.isEmpty() ? stored : newest;
}

QString NewestReadableListFolder(const QString &listsFolder) {
    // The receiver takes encoded paths with forward slashes; the result is decoded and made native
    // again on return.
    const QByteArray lists = QFile::encodeName(QDir::fromNativeSeparators(listsFolder));
    char folder[kFolderRoom];
    if (CHANNEL_FindNewestReadableListFolder(lists.constData(), folder, sizeof(folder)) == 0) {
        return QString();
    }
    return NativePath(QFile::decodeName(folder));
}

QMap<QString, QString> RebuiltChannelListIndex(const QList<QPair<QString, QString>> &named,
                                               const QString &listsFolder) {
    const QStringList folders =
        QDir(listsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    QMap<QString, QString> index;
    QMap<QString, QString> nameOfFolder;
    for (const auto &[name, stored] : named) {
        const QString folder = FolderName(stored);
        if (!name.isEmpty() && folders.contains(folder)) {
            // When several names lead to one folder, the last one replaces the others.
            nameOfFolder.insert(folder, name);
        }
    }
    for (const QString &folder : folders) {
        const bool holdsList = HoldsChannelList(ListFolder(listsFolder, folder));
        // A folder with a known name stays in the index even without a list file; an unnamed one
        // needs the file.
        if (!nameOfFolder.contains(folder) && !holdsList) {
            continue;
        }
        QString name = nameOfFolder.value(folder, NameFromDate(folder));
        // Inserting a name twice would replace the first entry. Of two unnamed saves from the same
        // second, the earlier gets the date and the later its full folder name.
        if (index.contains(name)) {
            name = folder;
        }
        index.insert(name, ListFolder(listsFolder, folder));
    }
    return index;
}
