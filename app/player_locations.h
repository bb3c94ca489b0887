// Where the settings singleton finds what lies outside the program: the
// per-user data folder, the application folder with the files shipped
// beside the program, the registry file and the machine's DMI folder. The
// program uses the standard places; tests choose their own.
#ifndef TAVELLO_APP_PLAYER_LOCATIONS_H
#define TAVELLO_APP_PLAYER_LOCATIONS_H

#include <QString>

struct PlayerLocations {
    QString dataFolder;        // written with "/"
    QString applicationFolder; // written with "/"
    QString registryFile;
    QString dmiFolder;

    // The writable application-data location (no organisation or
    // application name is set, so Qt names it after the program), the
    // program file's folder, the registry store's default file and the
    // kernel's DMI folder. Needs the application object.
    static PlayerLocations Standard();
    // A run of its own (tools, benchmarks): data folder, registry file and
    // DMI folder below runFolder; the given application folder.
    static PlayerLocations InRunFolder(const QString &runFolder, const QString &applicationFolder);
};

#endif
