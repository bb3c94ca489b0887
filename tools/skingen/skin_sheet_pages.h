// The pages of the picture sheet: every generated picture on the navy
// backdrop with its file name (animations as strips of their frames, small
// pictures also magnified), and a page of stock widgets under the joined
// style sheets, so that a person can judge the skin at a glance.
#ifndef TAVELLO_TOOLS_SKINGEN_SKIN_SHEET_PAGES_H
#define TAVELLO_TOOLS_SKINGEN_SKIN_SHEET_PAGES_H

#include <QImage>
#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

namespace tavello::skingen {

inline constexpr QSize kSheetPageSize(1600, 1000);

// One picture on a page: the frames (one for a still picture) and its name.
struct SheetEntry {
    QString name;
    std::vector<QImage> frames;
};

// The pictures of a folder of the skin folder, recursively, in file-name
// order; names are relative to that folder.
std::vector<SheetEntry> LoadSheetEntries(const QString &applicationFolder, const QString &folder);

// Pages of pictures: as many as the entries need.
std::vector<std::unique_ptr<QWidget>> PicturePages(const std::vector<SheetEntry> &entries,
                                                   const QString &title);

// The page of stock widgets; the application's style sheet must be set.
std::unique_ptr<QWidget> WidgetPage();

} // namespace tavello::skingen

#endif
