// The channel logo table ("name TAB file" a line, UTF-8, in table order),
// the one source from which the program builds its logo look-up and from
// which the skin generator draws one tile per logo file.
#ifndef TAVELLO_TOOLS_SKINGEN_LOGO_TABLE_H
#define TAVELLO_TOOLS_SKINGEN_LOGO_TABLE_H

#include <QString>

#include <vector>

namespace tavello::skingen {

struct LogoRow {
    QString name; // the channel name exactly as broadcast, blanks included
    QString file; // the logo file name below the skin's "ChannelLogo" folder
};

// One logo file and the channel name of its first row.
struct LogoFile {
    QString file;
    QString firstName;
};

// The rows of the table file; empty, with the reason in *error, when the
// file cannot be read or a line is not "name TAB file".
std::vector<LogoRow> ReadLogoTable(const QString &path, QString *error);

// The distinct files in the order of their first row.
std::vector<LogoFile> LogoFiles(const std::vector<LogoRow> &rows);

} // namespace tavello::skingen

#endif
