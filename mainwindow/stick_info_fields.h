// What the main window reads from the stick's own information: the parts of
// its version text and the firmware sub-variant that its chip id selects in
// the update description.
#ifndef TAVELLO_MAINWINDOW_STICK_INFO_FIELDS_H
#define TAVELLO_MAINWINDOW_STICK_INFO_FIELDS_H

#include <QString>

struct StickVersionParts {
    // The last two "-"-separated parts ("2-3" of "1-2-3").
    QString stickVersion;
    // The second-to-last part ("2" of "1-2-3").
    QString firmwareVersion;
};

// A text without "-" is both parts whole.
StickVersionParts SplitStickVersion(const QString &text);

// The chip id's hexadecimal value (0 when it cannot be read) modulo 10,
// plus 1, in lower-case hexadecimal: "1" to "9" or "a".
QString StickSubvariantOfChip(const QString &chipId);

#endif
