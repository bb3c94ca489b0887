/*
 * Turns a Qt .ts file into a flat list of entries, judges these entries, and lets lupdate merge
 * the current source texts into a copy of the file. ReadTranslations goes through the XML once,
 * forwards, and hands each message element to ReadMessage; CheckTranslations works on the entries
 * alone and touches no file. For a full check UpdateCopyFromSources runs first and its copy is
 * then read, so that texts the file lacks turn up as entries. The error string is written only on
 * failure, so a caller that tests it must pass it in empty.
 */
#include "translation_check.h"

#include "asset_path_literals.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>

namespace tavello::assets {

namespace {

// Matches %1 to %99, with an optional L as in %L1. A %n or a lone percent sign is not a
// placeholder here.
const QRegularExpression kPlaceholder(QStringLiteral(R"re(%(?:L)?[1-9][0-9]?)re"));

// Sorting lets a translation change the order, so "%1 of %2" and "%2 von %1" compare equal.
// Repeats are kept, so a text that uses %1 twice does not match one that uses it once.
QStringList Placeholders(const QString &text) {
    QStringList found;
    for (auto it = kPlaceholder.globalMatch(text); it.hasNext();) {
        found << it.next().captured();
    }
    found.sort();
    return found;
}

// Expects the reader on the start tag of a message and leaves it on the matching end tag. For
// that, each branch has to consume its child element completely, or the loop would end too early
// and the caller would lose its place.
TranslationEntry ReadMessage(QXmlStreamReader &xml, const QString &context) {
    TranslationEntry entry;
    entry.context = context;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("source")) {
            entry.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The attributes belong to the current start tag and must be read before the reader
            // moves on. Without a type attribute the string is empty and both flags stay false.
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            entry.unfinished = type == QLatin1String("unfinished");
            entry.gone = type == QLatin1String("vanished") || type == QLatin1String("obsolete");
            bool plural = false;
            QString text;
            // The element holds either plain text or numerusform children, and readElementText
            // would raise an error on such children. White space between plural forms also lands
            // in text, which is then ignored because plural is set.
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) {
                    plural = true;
                    entry.translations << xml.readElementText();
                } else if (xml.isCharacters()) {
                    text += xml.text();
                } else if (xml.isEndElement() && xml.name() == QLatin1String("translation")) {
                    break;
                }
            }
            // An empty translation element still adds one empty string, which CheckTranslations
            // later reports as empty.
            if (!plural) {
                entry.translations << text;
            }
        } else {
            xml.skipCurrentElement();
        }
    }
    return entry;
}

} // namespace

std::vector<TranslationEntry> ReadTranslations(const QString &tsFile, QString *error) {
    QFile file(tsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = tsFile + QStringLiteral(": ") + file.errorString();
        return {};
    }
    std::vector<TranslationEntry> entries;
    QXmlStreamReader xml(&file);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("TS")) {
        *error = tsFile + QStringLiteral(": not a translation file");
        return {};
    }
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("context")) {
            xml.skipCurrentElement();
            continue;
        }
        // Messages take the name read so far, so the name element has to come before the messages
        // of its context.
        QString context;
        while (xml.readNextStartElement()) {
            if (xml.name() == QLatin1String("name")) {
                context = xml.readElementText();
            } else if (xml.name() == QLatin1String("message")) {
                entries.push_back(ReadMessage(xml, context));
            } else {
                xml.skipCurrentElement();
            }
        }
    }
    // The loops above stop in the same way at the end of the file and at a syntax error. Only this
    // test tells them apart, and entries read before the error are discarded.
    if (xml.hasError()) {
        *error =
            QStringLiteral("%1:%2: %3").arg(tsFile).arg(xml.lineNumber()).arg(xml.errorString());
        return {};
    }
    return entries;
}

QStringList CheckTranslations(const std::vector<TranslationEntry> &entries) {
    QStringList failures;
    for (const TranslationEntry &entry : entries) {
        if (entry.gone) {
            continue;
        }
        QString reason;
        const bool empty = std::any_of(entry.translations.begin(), entry.translations.end(),
                                       [](const QString &text) { return text.isEmpty(); });
        // Tested before emptiness, because lupdate adds a new text as unfinished with an empty
        // translation, and the missing work is the more useful reason to report.
        if (entry.unfinished) {
            reason = QStringLiteral("no finished German translation");
        } else if (entry.translations.isEmpty() || empty) {
            reason = QStringLiteral("the German translation is empty");
        } else {
            // Each plural form is compared with the source. There is one reason per entry, so if
            // several forms fail the last one is named.
            for (const QString &text : entry.translations) {
                if (Placeholders(text) != Placeholders(entry.source)) {
                    reason = QStringLiteral("the translation \"%1\" does not keep the "
                                            "placeholders %2")
                                 .arg(text, Placeholders(entry.source).join(QLatin1Char(' ')));
                } else if (entry.source.count(QLatin1String("&&")) !=
                           text.count(QLatin1String("&&"))) {
                    reason =
                        QStringLiteral("the translation \"%1\" does not keep \"&&\"").arg(text);
                }
            }
        }
        if (!reason.isEmpty()) {
            // The three values go into one arg call, which replaces them in a single pass. With
            // chained calls a "%1" inside the source text would itself be taken for a place to
            // fill.
            failures << QStringLiteral("%1: \"%2\": %3").arg(entry.context, entry.source, reason);
        }
    }
    return failures;
}

bool UpdateCopyFromSources(const QString &lupdate, const QString &sourceRoot, const QString &tsFile,
                           const QString &copy, QString *error) {
    // QFile::copy does not overwrite, so a file left from an earlier run has to go first.
    QFile::remove(copy);
    if (!QFile::copy(tsFile, copy)) {
        *error = QStringLiteral("cannot copy %1 to %2").arg(tsFile, copy);
        return false;
    }
    // The copy inherits the permissions of the original. From a read-only source tree it would be
    // read-only too, and lupdate could not write to it.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QStringList folders;
    for (const QString &folder : UiSourceFolders()) {
        const QString path = QDir(sourceRoot).filePath(folder);
        if (QDir(path).exists()) {
            folders << path;
        }
    }
    if (folders.isEmpty()) {
        return true;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The -ts option comes last because lupdate takes the names after it as translation files, not
    // as sources.
    process.start(lupdate, QStringList{QStringLiteral("-silent"), QStringLiteral("-extensions"),
                                       QStringLiteral("cpp,h,ui")} +
                               folders + QStringList{QStringLiteral("-ts"), copy});
    // The limit is two minutes. A program that cannot be started also ends up here, since waiting
    // for it fails; the merged channels put its error output into the message.
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = QStringLiteral("lupdate failed: ") + QString::fromLocal8Bit(process.readAll());
        return false;
    }
    return true;
}

} // namespace tavello::assets
