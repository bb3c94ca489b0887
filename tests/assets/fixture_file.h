// Writes a fixture file (a source, a form, a sheet, a translation file) into
// a test's temporary tree, making its folders on the way.
#ifndef TAVELLO_TESTS_ASSETS_FIXTURE_FILE_H
#define TAVELLO_TESTS_ASSETS_FIXTURE_FILE_H

#include <QByteArray>
#include <QString>

namespace tavello::assets {

// False when the file cannot be written.
bool WriteFixtureFile(const QString &path, const QByteArray &content);

} // namespace tavello::assets

#endif
