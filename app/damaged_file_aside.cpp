/*
 * Renames a damaged file through the receiver's stored-file functions and writes a single report
 * line about it. Moving and reporting are separate steps, so a caller can move several files first
 * and report them together; the combined function does both for one file.
 */
#include "damaged_file_aside.h"

#include "runtime/sm_stored_file.h"

#include <QFile>

#include <limits.h>

QString MoveDamagedFileAside(const QString &path) {
    char moved[PATH_MAX];
    if (SM_MoveDamagedFileAside(QFile::encodeName(path).constData(), moved, sizeof(moved)) != 1) {
        return QString();
    }
    return QFile::decodeName(moved);
}

void ReportDamagedFile(const QString &what, const QString &path, const QString &damage,
                       const QStringList &keptAs, const QString &instead) {
    const QByteArray kind = what.toUtf8();
    const QByteArray native = QFile::encodeName(path);
    const QByteArray wrong = damage.toUtf8();
    const QByteArray otherwise = instead.toUtf8();
    if (keptAs.isEmpty()) {
        SM_ReportStoredFile("%s %s is damaged (%s) and cannot be moved aside; it is left as it "
                            "is, %s",
                            kind.constData(), native.constData(), wrong.constData(),
                            otherwise.constData());
        return;
    }
    // Several kept names share one report: the entries a and b become "a and b".
    const QByteArray kept = QFile::encodeName(keptAs.join(QStringLiteral(" and ")));
    SM_ReportStoredFile("%s %s is damaged (%s); kept as %s, %s", kind.constData(),
                        native.constData(), wrong.constData(), kept.constData(),
                        otherwise.constData());
}

QString KeepDamagedFileAside(const QString &path, const QString &what, const QString &damage,
                             const QString &instead) {
    const QString moved = MoveDamagedFileAside(path);
    // A failed move has to give an empty list, not a list holding one empty string, which would
    // count as kept and be reported with a blank name.
    ReportDamagedFile(what, path, damage, moved.isEmpty() ? QStringList() : QStringList{moved},
                      instead);
    return moved;
}
