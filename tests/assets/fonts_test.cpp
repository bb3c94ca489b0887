// The fonts of the application folder, registered as the program registers
// them, resolve to themselves; "Calibri" and "Segoe UI" are replaced. The
// test hides the system's fonts (fontconfig without font folders), so a
// family that resolves can only come from the registered files.
#include "offscreen_screen_leak.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kFonts = QStringLiteral(TAVELLO_APP_DIR "/Fonts/");

// The six files in the order the settings singleton registers them.
const QStringList kOpenSansFiles = {
    "OpenSans-Italic-webfont.ttf",         "OpenSans-LightItalic-webfont.ttf",
    "OpenSans-Light-webfont.ttf",          "OpenSans-Regular-webfont.ttf",
    "OpenSans-SemiboldItalic-webfont.ttf", "OpenSans-Semibold-webfont.ttf"};
const QStringList kCarlitoFiles = {"Carlito-Regular.ttf", "Carlito-Bold.ttf", "Carlito-Italic.ttf",
                                   "Carlito-BoldItalic.ttf"};

QString ResolvedFamily(const QString &family) {
    return QFontInfo(QFont(family)).family();
}

} // namespace

class FontsTest : public QObject {
    Q_OBJECT

private slots:
    void systemFontsAreHidden() {
        // Asked of the database, not resolved: a resolved font would stay cached.
        const QStringList families = QFontDatabase().families();
        QVERIFY(!families.contains(QStringLiteral("Open Sans")));
        QVERIFY(!families.contains(QStringLiteral("Carlito")));
    }

    void registeredFamiliesResolveToThemselves() {
        for (const QString &file : kOpenSansFiles + kCarlitoFiles) {
            QVERIFY2(QFontDatabase::addApplicationFont(kFonts + file) >= 0, qPrintable(file));
        }
        for (const QString &family :
             {QStringLiteral("Open Sans"), QStringLiteral("Open Sans Semibold"),
              QStringLiteral("Open Sans Light")}) {
            QCOMPARE(ResolvedFamily(family), family);
        }
        QFont semibold(QStringLiteral("Open Sans"));
        semibold.setWeight(QFont::DemiBold);
        QCOMPARE(QFontInfo(semibold).styleName(), QStringLiteral("Semibold"));
    }

    void windowsFamiliesAreReplaced() {
        QFont::insertSubstitution(QStringLiteral("Calibri"), QStringLiteral("Carlito"));
        QFont::insertSubstitution(QStringLiteral("Segoe UI"), QStringLiteral("Open Sans"));
        QCOMPARE(ResolvedFamily(QStringLiteral("Calibri")), QStringLiteral("Carlito"));
        QCOMPARE(ResolvedFamily(QStringLiteral("Segoe UI")), QStringLiteral("Open Sans"));
    }

    void licencesLieBesideTheFonts() {
        for (const char *licence : {"OpenSans-copyright", "Carlito-copyright"}) {
            QFile file(kFonts + QLatin1String(licence));
            QVERIFY2(file.open(QIODevice::ReadOnly) && file.size() > 100, licence);
        }
    }
};

int main(int argc, char **argv) {
    // A fontconfig setup without any font folder, made before Qt reads one.
    QTemporaryDir configuration;
    QFile conf(configuration.filePath(QStringLiteral("fonts.conf")));
    if (!conf.open(QIODevice::WriteOnly)) {
        return 1;
    }
    conf.write("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
               "<fontconfig><cachedir>" +
               configuration.filePath(QStringLiteral("cache")).toUtf8() +
               "</cachedir></fontconfig>\n");
    conf.close();
    qputenv("FONTCONFIG_FILE", conf.fileName().toUtf8());

    QApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    FontsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "fonts_test.moc"
