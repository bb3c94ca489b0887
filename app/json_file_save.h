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
// or renaming failed.
bool SaveJsonFile(const QString &path, const QByteArray &content);

// Writes the whole content into an open save file and makes it durable
// before the caller commits it. QSaveFile's own commit ignores a failed
// sync, and a full disk can show only there (space taken when the blocks
// are written), so the rename would put a short file in place of the old.
// False when anything failed; the caller then does not commit.
bool WriteWholeAndSync(QSaveFile &file, const QByteArray &content);

#endif
