/*
 * Moves one damaged file aside and reports the result in one call, the wording depending on
 * whether the move succeeded.
 */
#include "damaged_user_file.h"

#include "runtime/sm_stored_file.h"

#include <QFile>

namespace {

constexpr int kMovedRoom = 4096;

} // namespace

QString SetDamagedUserFileAside(const QString &path, const QString &what, const QString &damage,
                                const QString &instead) {
    const QByteArray file = QFile::encodeName(path);
    const QByteArray kind = what.toUtf8();
    const QByteArray wrong = damage.toUtf8();
    const QByteArray done = instead.toUtf8();
    char moved[kMovedRoom];
    // The buffer starts uninitialised, so it is read only after the call has returned 1.
    if (SM_MoveDamagedFileAside(file.constData(), moved, sizeof(moved)) != 1) {
        SM_ReportStoredFile("%s %s is damaged (%s) and cannot be moved aside; %s", kind.constData(),
                            file.constData(), wrong.constData(), done.constData());
        return QString();
    }
    // The new name goes into the report as the raw bytes it came in; decoding is needed only for
    // the returned QString.
    SM_ReportStoredFile("%s %s is damaged (%s); kept as %s, %s", kind.constData(), file.constData(),
                        wrong.constData(), moved, done.constData());
    return QFile::decodeName(moved);
}
