#include "custom_play_list_files.h"

#include "damaged_file_aside.h"
#include "json_file_save.h"
#include "play_list_file_format.h"

#include <QDebug>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct PairPaths {
    explicit PairPaths(const QString &folder)
        : json(folder + QStringLiteral("CustomPlayList.json")),
          data(folder + QStringLiteral("CustomPlayList.data")),
          jsonPrev(folder + QStringLiteral("CustomPlayList.json.prev")),
          dataPrev(folder + QStringLiteral("CustomPlayList.data.prev")) {}
    QString json;
    QString data;
    QString jsonPrev;
    QString dataPrev;
};

QByteArray Native(const QString &path) {
    return QFile::encodeName(path);
}

bool Stat(const QString &path, struct stat *status) {
    return ::lstat(Native(path).constData(), status) == 0;
}

bool Exists(const QString &path) {
    struct stat status {};
    return Stat(path, &status);
}

bool SameFile(const QString &a, const QString &b) {
    struct stat first {};
    struct stat second {};
    return Stat(a, &first) && Stat(b, &second) && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

qint64 SizeOf(const QString &path) {
    struct stat status {};
    return Stat(path, &status) ? static_cast<qint64>(status.st_size) : -1;
}

QByteArray ReadAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The data file that belongs to the .json: the .data.prev while a save
// that replaced the .data has not replaced the .json yet.
QString DataFileOfJson(const PairPaths &paths, const QByteArray &json) {
    if (!Exists(paths.dataPrev) || SameFile(paths.dataPrev, paths.data)) {
        return paths.data;
    }
    if (Exists(paths.jsonPrev)) {
        return SameFile(paths.jsonPrev, paths.json) ? paths.dataPrev : paths.data;
    }
    const qint64 named = CustomPlayListNameBytes(json);
    return named != SizeOf(paths.data) && named == SizeOf(paths.dataPrev) ? paths.dataPrev
                                                                          : paths.data;
}

void Remove(const QString &path) {
    ::unlink(Native(path).constData());
}

// Leaves the folder with the pair of the last complete save under the two
// names and without links.
void FinishInterruptedSave(const PairPaths &paths) {
    if (Exists(paths.dataPrev) && DataFileOfJson(paths, ReadAll(paths.json)) == paths.dataPrev &&
        ::rename(Native(paths.dataPrev).constData(), Native(paths.data).constData()) != 0) {
        qDebug() << "cannot restore" << paths.data;
    }
    Remove(paths.dataPrev);
    Remove(paths.jsonPrev);
}

// A second name for the file; nothing to do when there is no file yet.
void Link(const QString &from, const QString &to) {
    if (::link(Native(from).constData(), Native(to).constData()) != 0 && errno != ENOENT) {
        qDebug() << "cannot link" << from << "to" << to;
    }
}

// Every file of a pair that does not read is kept aside under its own name
// and a date; a second name of a file kept so (a link of a save cut short)
// is removed, so that no save or read takes any of them again.
void KeepDamagedPairAside(const PairPaths &paths, const QString &damage) {
    QStringList kept;
    for (const QString &path : {paths.json, paths.data, paths.jsonPrev, paths.dataPrev}) {
        if (!Exists(path)) {
            continue;
        }
        const bool secondName = std::any_of(
            kept.begin(), kept.end(), [&](const QString &moved) { return SameFile(moved, path); });
        if (secondName) {
            Remove(path);
            continue;
        }
        const QString moved = MoveDamagedFileAside(path);
        if (!moved.isEmpty()) {
            kept.append(moved);
        }
    }
    ReportDamagedFile(QStringLiteral("custom channel order"), paths.json, damage, kept,
                      QStringLiteral("the list plays in the order of its channels"));
}

} // namespace

bool SaveCustomPlayListFiles(const QString &folder, const QByteArray &json,
                             const QByteArray &data) {
    const PairPaths paths(folder);
    // The pair already in place, with no save cut short left to finish:
    // writing it again would change nothing a reader sees.
    if (!Exists(paths.jsonPrev) && !Exists(paths.dataPrev) && AlreadySaved(paths.json, json) &&
        AlreadySaved(paths.data, data)) {
        return true;
    }
    QSaveFile jsonFile(paths.json);
    QSaveFile dataFile(paths.data);
    const bool jsonOpened = jsonFile.open(QIODevice::WriteOnly);
    if (!jsonOpened) {
        qDebug("open json file fail!");
    }
    const bool dataOpened = dataFile.open(QIODevice::WriteOnly);
    if (!dataOpened) {
        qDebug("open data file fail!");
    }
    // An uncommitted save file is discarded when it goes out of scope.
    if (!jsonOpened || !dataOpened) {
        return false;
    }
    if (!WriteWholeAndSync(jsonFile, json) || !WriteWholeAndSync(dataFile, data)) {
        qDebug() << "cannot write the custom play list to" << folder;
        return false;
    }
    FinishInterruptedSave(paths);
    Link(paths.json, paths.jsonPrev);
    Link(paths.data, paths.dataPrev);
    if (!CommitSynced(dataFile)) {
        qDebug() << "cannot write" << paths.data;
        Remove(paths.dataPrev);
        Remove(paths.jsonPrev);
        return false;
    }
    if (!CommitSynced(jsonFile)) {
        // The links stay: readers take the previous pair.
        qDebug() << "cannot write" << paths.json;
        return false;
    }
    Remove(paths.dataPrev);
    Remove(paths.jsonPrev);
    return true;
}

CustomPairRead ReadCustomPlayListFiles(const QString &folder, QByteArray *json, QByteArray *data) {
    const PairPaths paths(folder);
    json->clear();
    data->clear();
    QFile jsonFile(paths.json);
    if (!jsonFile.open(QIODevice::ReadOnly)) {
        qDebug("open json file fail!");
        if (Exists(paths.json)) {
            KeepDamagedPairAside(paths, QStringLiteral("the list file cannot be read"));
            return CustomPairRead::Damaged;
        }
        if (SizeOf(paths.data) > 0 || SizeOf(paths.dataPrev) > 0) {
            KeepDamagedPairAside(paths, QStringLiteral("the data file has no list file"));
            return CustomPairRead::Damaged;
        }
        return CustomPairRead::Missing;
    }
    const QByteArray jsonBytes = jsonFile.readAll();
    const QString dataPath = DataFileOfJson(paths, jsonBytes);
    QFile dataFile(dataPath);
    QByteArray dataBytes;
    QString damage;
    if (dataFile.open(QIODevice::ReadOnly)) {
        dataBytes = dataFile.readAll();
    } else {
        qDebug("open data file fail!");
        if (Exists(dataPath)) {
            damage = QStringLiteral("the data file cannot be read");
        }
    }
    if (damage.isEmpty()) {
        damage = CustomPlayListDamage(jsonBytes, dataBytes);
    }
    if (!damage.isEmpty()) {
        KeepDamagedPairAside(paths, damage);
        return CustomPairRead::Damaged;
    }
    *json = jsonBytes;
    *data = dataBytes;
    return CustomPairRead::Read;
}
