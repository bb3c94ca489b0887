// Paths in the platform's own form. Paths are written with "/" everywhere
// in the program; this is the one place that turns them into native form.
#ifndef TAVELLO_APP_NATIVE_PATH_H
#define TAVELLO_APP_NATIVE_PATH_H

#include <QString>

// A copy of path with every "/" replaced by the native directory separator;
// nothing else changes.
QString NativePath(const QString &path);

#endif
