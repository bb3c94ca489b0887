/*
 * Finds paths in quoted text with regular expressions, without parsing C++ or XML, and tests them
 * against a folder on disk. UiSourceFiles supplies a sorted file list, FindAssetPathLiterals
 * splits each file into lines and passes each literal to AddPaths, and CheckAssetPathLiterals
 * turns the collected entries into messages. One literal can yield no entry, one or several. The
 * scan does not look at the application folder and the check opens no source, so each can be given
 * its own root.
 */
#include "asset_path_literals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tavello::assets {

namespace {

struct Span {
    int begin;
    int end;
};

// A path written with backslashes: a backslash next to one of the folder
// names the application folder uses.
const QRegularExpression kBackslashPath(QStringLiteral(
    R"re((?:^|[\\/])(?:image|Resources|Language|Fonts|ChannelLogo|skin|html-de|html)\\)re"
    R"re(|\\(?:image|Resources|Language|Fonts|ChannelLogo|skin|html-de|html)(?:[\\/]|$))re"));
const QRegularExpression kApplicationPath(
    QStringLiteral(R"re((?<![A-Za-z0-9_.])((?:Resources|Language|Fonts)/[A-Za-z0-9_.+\-/]*))re"));
// The lookbehind stops a match in the middle of a longer word, but a slash before "image" is
// allowed, so "%1/image/a.png" still matches.
const QRegularExpression kSkinPicture(
    QStringLiteral(R"re((?<![A-Za-z0-9_.])(image/[A-Za-z0-9_.+\-/]*\.(?:png|gif)))re"));
const QRegularExpression
    kChannelLogo(QStringLiteral(R"re((?<![A-Za-z0-9_.])(ChannelLogo/[A-Za-z0-9_.+\-]+))re"));

// Used to blank character literals before strings are sought: in a line holding '"', that quote
// would otherwise open a string and shift the pairing of all later quotes.
const QRegularExpression kCharLiteral(QStringLiteral(R"re('(?:[^'\\]|\\.)')re"));
// An escaped quote is consumed as a pair and does not end the literal. The captured text keeps its
// escapes undecoded.
const QRegularExpression kStringLiteral(QStringLiteral(R"re("((?:[^"\\]|\\.)*)")re"));
const QRegularExpression kUiString(QStringLiteral(R"re(<string[^>]*>([^<]*)</string>)re"));

// Spans are half-open: a position equal to end lies outside.
bool Inside(const std::vector<Span> &spans, int position) {
    for (const Span &span : spans) {
        if (position >= span.begin && position < span.end) {
            return true;
        }
    }
    return false;
}

// The paths one literal names, relative to the application folder. A
// literal that starts with ":/" names a resource compiled into the program.
void AddPaths(const QString &literal, AssetPathLiteral found, std::vector<AssetPathLiteral> &out) {
    if (literal.startsWith(QLatin1String(":/"))) {
        return;
    }
    found.literal = literal;
    // Tested first and returned at once, so a literal mixing both kinds of slash gives a single
    // entry.
    if (kBackslashPath.match(literal).hasMatch()) {
        found.backslash = true;
        found.path = QString(literal).replace(QLatin1Char('\\'), QLatin1Char('/'));
        out.push_back(found);
        return;
    }
    std::vector<Span> spans;
    for (auto it = kApplicationPath.globalMatch(literal); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        spans.push_back({match.capturedStart(1), match.capturedEnd(1)});
        found.path = match.captured(1);
        out.push_back(found);
    }
    for (const QRegularExpression *skinRelative : {&kSkinPicture, &kChannelLogo}) {
        for (auto it = skinRelative->globalMatch(literal); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            // "Resources/skin/image/Initial/Loading.gif" already matched as a whole with the span
            // 0 to 40. Its "image/" at 15 matches again and is skipped, or the same file would be
            // listed twice.
            if (Inside(spans, match.capturedStart(1))) {
                continue;
            }
            found.path = QStringLiteral("Resources/skin/") + match.captured(1);
            out.push_back(found);
        }
    }
}

} // namespace

const QStringList &UiSourceFolders() {
    static const QStringList folders = {QStringLiteral("app"), QStringLiteral("widgets"),
                                        QStringLiteral("mainwindow"), QStringLiteral("views")};
    return folders;
}

QStringList UiSourceFiles(const QString &root) {
    QStringList files;
    for (const QString &folder : UiSourceFolders()) {
        // A folder missing below root yields no files, so a tree with only views works.
        QDirIterator it(QDir(root).filePath(folder),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.ui")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << it.next();
        }
    }
    // QDirIterator promises no order; sorting keeps the messages in the same order on each run.
    files.sort();
    return files;
}

std::vector<AssetPathLiteral> FindAssetPathLiterals(const QString &sourceRoot,
                                                    const QStringList &files) {
    std::vector<AssetPathLiteral> found;
    const QDir root(sourceRoot);
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const bool form = path.endsWith(QLatin1String(".ui"));
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            AssetPathLiteral where;
            where.file = root.relativeFilePath(path);
            where.line = i + 1;
            if (form) {
                for (auto it = kUiString.globalMatch(lines[i]); it.hasNext();) {
                    AddPaths(it.next().captured(1), where, found);
                }
                continue;
            }
            // Only the line number is reported, so the replacement may change columns. Comments
            // are not removed, so a quoted path in a comment is checked too.
            const QString line = QString(lines[i]).replace(kCharLiteral, QStringLiteral("' '"));
            for (auto it = kStringLiteral.globalMatch(line); it.hasNext();) {
                AddPaths(it.next().captured(1), where, found);
            }
        }
    }
    return found;
}

QStringList CheckAssetPathLiterals(const std::vector<AssetPathLiteral> &literals,
                                   const QString &applicationFolder) {
    QStringList failures;
    const QDir folder(applicationFolder);
    for (const AssetPathLiteral &literal : literals) {
        QString reason;
        // The backslash test comes first because such a path is reported whether or not its file
        // exists.
        if (literal.backslash) {
            reason =
                QStringLiteral("a path written with backslashes (write \"/\" and use NativePath)");
        } else if (!QFileInfo::exists(folder.filePath(literal.path))) {
            // A path cut off at a placeholder is checked as far as it goes: "Resources/skin/%1" is
            // tested as "Resources/skin/", which must be a folder.
            reason = literal.path + QStringLiteral(" is not in the application folder");
        } else if (literal.path.endsWith(QLatin1Char('/')) &&
                   !QFileInfo(folder.filePath(literal.path)).isDir()) {
            reason = literal.path + QStringLiteral(" is not a folder");
        }
        if (!reason.isEmpty()) {
            failures << QStringLiteral("%1:%2: \"%3\": %4")
                            .arg(literal.file)
                            .arg(literal.line)
                            .arg(literal.literal, reason);
        }
    }
    return failures;
}

} // namespace tavello::assets
