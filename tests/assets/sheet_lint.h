// The lint of the skin's style sheets. A sheet opens one section per form
// with a marker comment "/* form: <form class> */"; rules before the first
// marker are class-level. In a section whose form is in the tree (its .ui
// file, with the setObjectName and setProperty literals of the sources
// beside it), every "#Name" of a selector must be an object of that form and
// every [property="value"] a value the form sets; a form not in the tree yet
// is waiting. url() stands only in the colour and icon sheets and names a
// file of the application folder ("%1" for the folder).
#ifndef TAVELLO_TESTS_ASSETS_SHEET_LINT_H
#define TAVELLO_TESTS_ASSETS_SHEET_LINT_H

#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavello::assets {

struct SheetSelector {
    QString sheet; // file name
    int line = 0;
    QString selector;
    QString form; // empty before the first marker
    QStringList names;
    QList<QPair<QString, QString>> properties;
};

struct SheetUrl {
    QString sheet;
    int line = 0;
    QString target;
};

struct ParsedSheet {
    std::vector<SheetSelector> selectors;
    std::vector<SheetUrl> urls;
    QStringList forms; // in the order of their markers
};

ParsedSheet ParseSheet(const QString &path);

// What a form of the tree names: its objects and the values of its
// dynamic properties.
struct FormObjects {
    QString file; // the .ui file
    QSet<QString> names;
    QHash<QString, QSet<QString>> propertyValues;
};

// The forms of the user interface's sources below root, by form class.
QHash<QString, FormObjects> FindForms(const QString &root);

struct SheetLintResult {
    QStringList failures; // "sheet:line: selector: reason"
    QStringList waiting;  // forms with a section that are not in the tree yet
    QStringList checked;  // forms whose sections were checked
};

SheetLintResult LintSheets(const QStringList &sheetPaths, const QString &sourceRoot,
                           const QString &applicationFolder);

} // namespace tavello::assets

#endif
