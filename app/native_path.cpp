/*
 * Swaps each slash in a copy, leaving the caller's path unchanged.
 */
#include "native_path.h"

#include <QDir>

QString NativePath(const QString &path) {
    return QString(path).replace(QLatin1Char('/'), QDir::separator());
}
