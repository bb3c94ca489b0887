// The one process-wide settings object of the user interface, on
// "Configure/Config.ini" in the data folder (INI format). Each page reads
// and writes its own group through it; a user that begins a group ends it
// before returning.
#ifndef TAVELLO_APP_SETTINGS_H
#define TAVELLO_APP_SETTINGS_H

#include <QSettings>
#include <QString>

class Settings {
public:
    // Opens the store on the file and makes it the process-wide one. A file
    // that does not read as it stands (a stray control byte, a line that is
    // no setting, cut short, empty) is kept aside under a dated name and a
    // fresh one takes its place with every value that still reads.
    static void open(const QString &filePath);
    // The open store, or null; callers ask at each use and keep no pointer.
    static QSettings *settings();
    // Writes unsaved changes to the file and closes the store.
    static void close();
};

#endif
