// The translation files: the German file covers every tr() text of the
// user interface's sources (lupdate into a temporary copy) with finished
// entries that keep placeholders and "&&"; the English file exists.
#include "assets_test_main.h"
#include "fixture_file.h"
#include "translation_check.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tavello::assets;

namespace {

const QString kLanguage = QStringLiteral(TAVELLO_SOURCE_DIR "/Language/");
const QString kLupdate = QStringLiteral(TAVELLO_LUPDATE);

// The copy lives in a temporary folder that is deleted on return, which is fine because the
// entries are in memory by then. An error is returned as the only item of the list, so callers
// treat it like any other failure.
QStringList FailuresAfterUpdate(const QString &root, const QString &tsFile) {
    QTemporaryDir work;
    const QString copy = work.filePath(QStringLiteral("copy.ts"));
    QString error;
    if (!UpdateCopyFromSources(kLupdate, root, tsFile, copy, &error)) {
        return {error};
    }
    // The error string is still empty here, as a successful update does not write to it. Any text
    // in it afterwards comes from the reading.
    const auto entries = ReadTranslations(copy, &error);
    if (!error.isEmpty()) {
        return {error};
    }
    return CheckTranslations(entries);
}

} // namespace

class TranslationsTest : public QObject {
    Q_OBJECT

private slots:
    // The file is judged twice. The first pass takes it as it stands; the second takes a copy
    // updated by lupdate, which adds texts that are in the sources but not in the file. An entry
    // that is faulty in both is listed twice.
    void germanCoversEveryTextOfTheSources() {
        const QString german = kLanguage + QStringLiteral("kvplayer_de.ts");
        QString error;
        const auto entries = ReadTranslations(german, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList failures = CheckTranslations(entries);
        failures += FailuresAfterUpdate(QStringLiteral(TAVELLO_SOURCE_DIR), german);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
    }

    // The English entries are read but not judged, so unfinished ones are no failure: the file
    // only has to be well-formed. Both compiled files must lie in the Language folder of the
    // application, not of the sources.
    void englishFileExistsAndIsCompiled() {
        QString error;
        ReadTranslations(kLanguage + QStringLiteral("kvplayer_en.ts"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const char *compiled : {"kvplayer_de.qm", "kvplayer_en.qm"}) {
            QVERIFY2(QFile::exists(QStringLiteral(TAVELLO_APP_DIR "/Language/") +
                                   QLatin1String(compiled)),
                     compiled);
        }
    }

    void faultyEntriesAreNamedWithContextAndText() {
        QTemporaryDir tree;
        // The source has to lie below one of the folders named by UiSourceFolders. Otherwise
        // lupdate would not be run at all and "Not in the file" would never become an entry.
        QVERIFY(WriteFixtureFile(
            tree.filePath("views/start/fixtureview.cpp"),
            "#include <QCoreApplication>\n"
            "void Texts() {\n"
            "    QCoreApplication::translate(\"FixtureView\", \"Welcome\");\n"
            "    QCoreApplication::translate(\"FixtureView\", \"%1 channels have been "
            "found!\");\n"
            "    QCoreApplication::translate(\"FixtureView\", \"Audio && Video\");\n"
            "    QCoreApplication::translate(\"FixtureView\", \"Manual\");\n"
            "    QCoreApplication::translate(\"FixtureView\", \"Zoom\");\n"
            "    QCoreApplication::translate(\"FixtureView\", \"Not in the file\");\n"
            "}\n"));
        // Welcome is correct and the other four entries have one fault each: a lost %1, "&&"
        // turned into a single "&", a text still marked unfinished, and an empty translation. The
        // ampersands are escaped for XML, so the reader sees "Audio && Video" against "Audio &
        // Video".
        QVERIFY(WriteFixtureFile(
            tree.filePath("kvplayer_de.ts"),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE TS>\n"
            "<TS version=\"2.1\" language=\"de_DE\">\n<context>\n"
            "<name>FixtureView</name>\n"
            "<message><source>Welcome</source><translation>Willkommen</translation>"
            "</message>\n"
            "<message><source>%1 channels have been found!</source>"
            "<translation>Sender gefunden!</translation></message>\n"
            "<message><source>Audio &amp;&amp; Video</source>"
            "<translation>Audio &amp; Video</translation></message>\n"
            "<message><source>Manual</source>"
            "<translation type=\"unfinished\">Handbuch</translation></message>\n"
            "<message><source>Zoom</source><translation></translation></message>\n"
            "</context>\n</TS>\n"));
        const QStringList failures =
            FailuresAfterUpdate(tree.path(), tree.filePath("kvplayer_de.ts"));
        // Four faults are in the file and the fifth is "Not in the file", which lupdate adds as
        // unfinished. The exact count also shows that Welcome is not reported.
        QCOMPARE(failures.size(), 5);
        for (const char *text : {"%1 channels have been found!", "Audio && Video", "Manual", "Zoom",
                                 "Not in the file"}) {
            // Only one value is filled in, so the "%1" that begins the first text stays as it is
            // and matches the failure literally.
            const QString named = QStringLiteral("FixtureView: \"%1\": ").arg(QLatin1String(text));
            bool found = false;
            for (const QString &failure : failures) {
                // The failures are searched as a set, because the place where lupdate puts a new
                // entry should not matter to the test.
                found = found || failure.startsWith(named);
            }
            QVERIFY2(found, qPrintable(named + "\n" + failures.join('\n')));
        }
    }
};

TAVELLO_ASSETS_TEST_MAIN(TranslationsTest)
#include "translations_test.moc"
