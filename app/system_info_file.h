// "SystemInfo.txt": the machine's maker and model, written anew at every
// start for the service's support; nothing in the program reads it back.
#ifndef TAVELLO_APP_SYSTEM_INFO_FILE_H
#define TAVELLO_APP_SYSTEM_INFO_FILE_H

#include <QString>

// Two lines, each ended by a line feed, in the locale's encoding:
// "System Manufacturer: " + manufacturer and "System Model: " + model. A
// file that cannot be opened gives the debug line "file not open!".
void WriteSystemInfo(const QString &manufacturer, const QString &model, const QString &path);

#endif
