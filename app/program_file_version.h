// The file version of an executable. The running program's version is
// compiled in from the build; no other file carries one.
#ifndef TAVELLO_APP_PROGRAM_FILE_VERSION_H
#define TAVELLO_APP_PROGRAM_FILE_VERSION_H

#include <QString>

// "major.minor.build.revision" when path names the running program's
// executable, an empty text for any other file or a missing one.
QString ProgramFileVersion(const QString &path);

#endif
