// The text of the settings file "Configure/Config.ini" line by line: which
// lines still read as settings when the file was damaged (a stray control
// byte, a line that is no setting, a file cut short or empty).
#ifndef TAVELLO_APP_SETTINGS_FILE_TEXT_H
#define TAVELLO_APP_SETTINGS_FILE_TEXT_H

#include <QByteArray>
#include <QString>

struct SettingsFileText {
    // What is wrong with the file, the first fault found; empty when it is
    // sound.
    QString damage;
    // The lines that read, each with its line end: group lines, settings
    // and comments. A setting is left out with its line when that line is
    // damaged, and so is every setting of a group whose group line is
    // damaged, up to the next sound group line.
    QByteArray readable;
};

// content: the whole file as it is on disk.
SettingsFileText ReadSettingsFileText(const QByteArray &content);

#endif
