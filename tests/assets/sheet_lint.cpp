/*
 * Checks style sheets against the forms they style. LintSheets() first has FindForms() collect the
 * object names and property values that the .ui files and the sources beside them contain, then
 * takes each sheet through ParseSheet() and compares its selectors and urls with that collection
 * and with the application folder. Everything is found by regular expressions over plain text, so
 * only names and values written as literals count. A file that cannot be opened reads as empty
 * text and contributes nothing.
 */
#include "sheet_lint.h"

#include "asset_path_literals.h"
#include "joined_style_sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tavello::assets {

namespace {

// Has to match the whole comment: " form: MainMenu " opens a section, while a sentence that
// mentions a form does not.
const QRegularExpression kMarker(QStringLiteral(R"re(^\s*form:\s*(\w+)\s*$)re"));
const QRegularExpression kName(QStringLiteral(R"re(#([A-Za-z_][A-Za-z0-9_]*))re"));
const QRegularExpression
    kProperty(QStringLiteral(R"re(\[\s*([A-Za-z_][A-Za-z0-9_]*)\s*=\s*"([^"]*)"\s*\])re"));
// The group is lazy, so blanks before the closing bracket stay out: "url( %1a.png )" gives
// "%1a.png". Quotes would remain part of the target.
const QRegularExpression kUrl(QStringLiteral(R"re(url\(\s*([^)]*?)\s*\))re"));

const QRegularExpression kUiClass(QStringLiteral(R"re(<class>([A-Za-z_][A-Za-z0-9_]*)</class>)re"));
// [^>]* keeps the search for the name inside the one tag.
const QRegularExpression
    kUiObject(QStringLiteral(R"re(<(?:widget|layout|spacer|action)\s[^>]*\bname="([^"]+)")re"));
// Designer writes stdset="0" for dynamic properties; only those with a string value are taken.
const QRegularExpression kUiDynamicProperty(QStringLiteral(
    R"re(<property\s+name="([^"]+)"\s+stdset="0"\s*>\s*<(?:string|cstring)>([^<]*)</)re"));
const QRegularExpression kSetObjectName(QStringLiteral(
    R"re(setObjectName\(\s*(?:QStringLiteral\(|QString\(|QLatin1String\()?\s*"([^"]+)")re"));
const QRegularExpression kSetProperty(QStringLiteral(
    R"re(setProperty\(\s*"([^"]+)"\s*,\s*(?:QStringLiteral\(|QString\(|QVariant\(|QLatin1String\()?\s*"([^"]*)")re"));

QString ReadText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One selector of a comma-separated list, with the line it starts on.
void AddSelectors(const QString &text, int firstLine, const QString &sheet, const QString &form,
                  ParsedSheet &parsed) {
    int line = firstLine;
    for (const QString &part : text.split(QLatin1Char(','))) {
        const QString trimmed = part.trimmed();
        const int startLine =
            line + static_cast<int>(part.left(part.indexOf(trimmed)).count(QLatin1Char('\n')));
        // Advanced before the empty part is skipped, or the selectors after it would get too low a
        // line.
        line += static_cast<int>(part.count(QLatin1Char('\n')));
        if (trimmed.isEmpty()) {
            continue;
        }
        SheetSelector selector{sheet, startLine, trimmed.simplified(), form, {}, {}};
        for (auto it = kName.globalMatch(trimmed); it.hasNext();) {
            selector.names << it.next().captured(1);
        }
        for (auto it = kProperty.globalMatch(trimmed); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            selector.properties.append({match.captured(1), match.captured(2)});
        }
        parsed.selectors.push_back(selector);
    }
}

void AddUrls(const QString &declarations, int firstLine, const QString &sheet,
             ParsedSheet &parsed) {
    for (auto it = kUrl.globalMatch(declarations); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int line =
            firstLine +
            static_cast<int>(declarations.left(match.capturedStart()).count(QLatin1Char('\n')));
        parsed.urls.push_back({sheet, line, match.captured(1)});
    }
}

// Adds to the form rather than replacing, so the calls for a .ui file and its .cpp and .h build up
// one set of names.
void AddFormFile(const QString &path, FormObjects &form) {
    const QString text = ReadText(path);
    const bool isForm = path.endsWith(QLatin1String(".ui"));
    const QRegularExpression &names = isForm ? kUiObject : kSetObjectName;
    const QRegularExpression &properties = isForm ? kUiDynamicProperty : kSetProperty;
    for (auto it = names.globalMatch(text); it.hasNext();) {
        form.names.insert(it.next().captured(1));
    }
    for (auto it = properties.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        form.propertyValues[match.captured(1)].insert(match.captured(2));
    }
}

} // namespace

// One pass over the text: comments are dropped, an opening brace ends the selector text gathered
// so far, and other characters are added to it. The line count has to take in the line breaks of
// each piece that i jumps over.
ParsedSheet ParseSheet(const QString &path) {
    ParsedSheet parsed;
    const QString sheet = QFileInfo(path).fileName();
    const QString text = ReadText(path);
    QString form;
    QString pending; // selector text since the last rule
    int pendingLine = 1;
    int line = 1;
    int i = 0;
    while (i < text.size()) {
        if (text.midRef(i, 2) == QLatin1String("/*")) {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? text.size() : end + 2;
            const QString comment = text.mid(i + 2, (end < 0 ? text.size() : end) - i - 2);
            const QRegularExpressionMatch marker = kMarker.match(comment);
            if (marker.hasMatch()) {
                // Stays in force for the rules that follow until another marker replaces it.
                form = marker.captured(1);
                parsed.forms << form;
            }
            line += static_cast<int>(comment.count(QLatin1Char('\n')));
            i = stop;
            continue;
        }
        if (text[i] == QLatin1Char('{')) {
            const int end = text.indexOf(QLatin1Char('}'), i);
            const int stop = end < 0 ? text.size() : end;
            const QString declarations = text.mid(i + 1, stop - i - 1);
            // pendingLine is where the selector began, line that of the brace. Both calls come
            // before line moves past the declarations, so that a url is counted from the brace.
            AddSelectors(pending, pendingLine, sheet, form, parsed);
            AddUrls(declarations, line, sheet, parsed);
            line += static_cast<int>(declarations.count(QLatin1Char('\n')));
            pending.clear();
            i = stop + 1;
            pendingLine = line;
            continue;
        }
        // Blanks before a selector are thrown away, so that pendingLine is the line of its first
        // visible character and not that of the previous rule's end.
        if (pending.trimmed().isEmpty() && !text[i].isSpace()) {
            pending.clear();
            pendingLine = line;
        }
        pending += text[i];
        if (text[i] == QLatin1Char('\n')) {
            ++line;
        }
        ++i;
    }
    return parsed;
}

QHash<QString, FormObjects> FindForms(const QString &root) {
    QHash<QString, FormObjects> forms;
    const QStringList files = UiSourceFiles(root);
    for (const QString &path : files) {
        if (!path.endsWith(QLatin1String(".ui"))) {
            continue;
        }
        const QRegularExpressionMatch formClass = kUiClass.match(ReadText(path));
        if (!formClass.hasMatch()) {
            continue;
        }
        FormObjects &form = forms[formClass.captured(1)];
        form.file = QDir(root).relativeFilePath(path);
        AddFormFile(path, form);
        // The view's sources beside its form: the same base name.
        const QFileInfo info(path);
        for (const QString &suffix : {QStringLiteral(".cpp"), QStringLiteral(".h")}) {
            const QString source = info.dir().filePath(info.completeBaseName() + suffix);
            if (QFileInfo::exists(source)) {
                AddFormFile(source, form);
            }
        }
    }
    return forms;
}

SheetLintResult LintSheets(const QStringList &sheetPaths, const QString &sourceRoot,
                           const QString &applicationFolder) {
    SheetLintResult result;
    const QHash<QString, FormObjects> forms = FindForms(sourceRoot);
    const QDir application(applicationFolder);
    for (const QString &path : sheetPaths) {
        const ParsedSheet parsed = ParseSheet(path);
        for (const QString &form : parsed.forms) {
            // A form may have sections in several sheets, but is listed once.
            QStringList &list = forms.contains(form) ? result.checked : result.waiting;
            if (!list.contains(form)) {
                list << form;
            }
        }
        for (const SheetSelector &selector : parsed.selectors) {
            const QString where = QStringLiteral("%1:%2: %3: ")
                                      .arg(selector.sheet)
                                      .arg(selector.line)
                                      .arg(selector.selector);
            if (selector.form.isEmpty()) {
                if (!selector.names.isEmpty()) {
                    result.failures << where + QStringLiteral("object names belong in a form "
                                                              "section");
                }
                continue;
            }
            const auto form = forms.constFind(selector.form);
            if (form == forms.constEnd()) {
                continue;
            }
            for (const QString &name : selector.names) {
                if (!form->names.contains(name)) {
                    result.failures
                        << where + QStringLiteral("#%1 is no object of the form %2 (%3)")
                                       .arg(name, selector.form, form->file);
                }
            }
            for (const auto &[property, value] : selector.properties) {
                // value() gives an empty set for a property the form does not have, so an unknown
                // property fails like an unknown value.
                if (!form->propertyValues.value(property).contains(value)) {
                    result.failures << where + QStringLiteral("the form %1 never sets %2 to \"%3\"")
                                                   .arg(selector.form, property, value);
                }
            }
        }
        for (const SheetUrl &url : parsed.urls) {
            // The target goes in last because it may hold a "%1" of its own, which a later arg()
            // would replace.
            const QString where =
                QStringLiteral("%1:%2: url(%3): ").arg(url.sheet).arg(url.line).arg(url.target);
            // The first rule broken is the only one reported for a url. For the file check the
            // "%1" is cut off and the rest taken relative to the folder: "%1Resources/a.png"
            // becomes "Resources/a.png". QDir::filePath() returns an absolute path unchanged, so
            // the rest has to begin without a slash to be looked up in the folder.
            if (!skingen::SheetTakesUrls(url.sheet)) {
                result.failures << where +
                                       QStringLiteral("url() belongs in the colour or icon sheet");
            } else if (!url.target.startsWith(QLatin1String("%1"))) {
                result.failures << where +
                                       QStringLiteral("a picture is named as \"%1\" + its path");
            } else if (!QFileInfo(application.filePath(url.target.mid(2))).isFile()) {
                result.failures << where + QStringLiteral("%1 is not in the application folder")
                                               .arg(url.target.mid(2));
            }
        }
    }
    return result;
}

} // namespace tavello::assets
