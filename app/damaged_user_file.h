// A file of the user's (settings, channel-list index, play lists) that does
// not read as it stands: it is kept under a dated name beside the fresh one
// that takes its place, and what was done is reported once in the trace
// log, as the receiver does for its own stored files.
#ifndef TAVELLO_APP_DAMAGED_USER_FILE_H
#define TAVELLO_APP_DAMAGED_USER_FILE_H

#include <QString>

// what names the file's kind ("settings file"), damage says what is wrong
// ("cut short") and instead what the program does instead ("the values that
// read are kept"). The path of the kept copy, or empty when the file could
// not be moved: it is then still in place and the report says so.
QString SetDamagedUserFileAside(const QString &path, const QString &what, const QString &damage,
                                const QString &instead);

#endif
