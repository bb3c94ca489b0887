// The string literals of the user interface's sources that name files the
// program loads from its application folder: skin pictures given relative
// to the skin folder ("image/....png|gif", "ChannelLogo/..."), and paths
// that start with "Resources/", "Language/" or "Fonts/".
#ifndef TAVELLO_TESTS_ASSETS_ASSET_PATH_LITERALS_H
#define TAVELLO_TESTS_ASSETS_ASSET_PATH_LITERALS_H

#include <QString>
#include <QStringList>

#include <vector>

namespace tavello::assets {

// The folders of the user interface's sources, relative to the source root.
const QStringList &UiSourceFolders();

// Every .cpp, .h and .ui file below those folders of root (absolute paths).
QStringList UiSourceFiles(const QString &root);

struct AssetPathLiteral {
    QString file;           // the source file, relative to the source root
    int line = 0;           // 1-based
    QString literal;        // the literal as written, without its quotes
    QString path;           // the file it names, relative to the application folder
    bool backslash = false; // the literal writes the path with backslashes
};

// The path literals of the files (absolute paths) below the source root.
std::vector<AssetPathLiteral> FindAssetPathLiterals(const QString &sourceRoot,
                                                    const QStringList &files);

// One message per literal that holds a backslash or names a path missing
// from the application folder: "file:line: \"literal\": reason".
QStringList CheckAssetPathLiterals(const std::vector<AssetPathLiteral> &literals,
                                   const QString &applicationFolder);

} // namespace tavello::assets

#endif
