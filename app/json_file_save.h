// Saving a JSON file of the user's so that a crash or a full disk never
// loses it: the content goes to a temporary file in the same folder, which
// is then renamed over the old file; until then the old file stays as it
// was.
#ifndef TAVELLO_APP_JSON_FILE_SAVE_H
#define TAVELLO_APP_JSON_FILE_SAVE_H

#include <QByteArray>
#include <QString>

class QSaveFile;

// False when the old file is still in place: "open json file fail!" in the
// debug log when no temporary file could be made, another line when writing
// or renaming failed. A file that already holds exactly the content is
// left as it is (see AlreadySaved).
bool SaveJsonFile(const QString &path, const QByteArray &content);

// Writes the whole content into an open save file and makes it durable
// before the caller commits it. QSaveFile's own commit ignores a failed
// sync, and a full disk can show only there (space taken when the blocks
// are written), so the rename would put a short file in place of the old.
// False when anything failed; the caller then does not commit.
bool WriteWholeAndSync(QSaveFile &file, const QByteArray &content);

// Commits a save file written with WriteWholeAndSync: the file then is as
// durable as a save makes it, which AlreadySaved need not make it again.
bool CommitSynced(QSaveFile &file);

// True when saving the content to the path would change nothing a reader
// can see, so that the save can be left out: the path names a regular file
// (not a link) that holds exactly these bytes, which are now made durable
// as a save would make them, and a save could replace it (the file is
// writable as QSaveFile checks it and the folder takes new files), so that
// leaving it out does not turn a failing save into a successful one.
bool AlreadySaved(const QString &path, const QByteArray &content);

#endif
