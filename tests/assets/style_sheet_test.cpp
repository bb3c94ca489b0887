// The style sheets: the lint over the forms in the tree, the lint's own
// faults found in fixtures, and the joined sheets applied without a warning.
#include "assets_test_main.h"
#include "fixture_file.h"
#include "joined_style_sheet.h"
#include "sheet_lint.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolTip>

using namespace tavello;

namespace {

// Both folders come from build macros that must expand to string literals, since QStringLiteral
// accepts nothing else.
const QString kApplicationFolder = QStringLiteral(TAVELLO_APP_DIR);
const QString kSourceRoot = QStringLiteral(TAVELLO_SOURCE_DIR);

// Filled by CollectMessages, which is a plain function pointer for Qt and so has no object to
// store into. A test that reads it clears it first, or messages of an earlier step would count.
QStringList g_messages;

// Warnings, less the notes of the offscreen platform on what it cannot do
// without a window manager (size hints, raising a tool tip).
void CollectMessages(QtMsgType type, const QMessageLogContext &, const QString &message) {
    // Debug and info output is dropped, while warnings and everything graver are kept. The
    // platform notes are told apart only by how their text begins.
    if (type != QtDebugMsg && type != QtInfoMsg &&
        !message.startsWith(QLatin1String("This plugin does not support"))) {
        g_messages << message;
    }
}

// The names come from skingen::StyleSheetFiles, so a sheet added to that list is linted without a
// change here. The order of the list is kept.
QStringList SourceSheets() {
    QStringList sheets;
    for (const QString &name : skingen::StyleSheetFiles()) {
        sheets << kSourceRoot + QStringLiteral("/Resources/skin/") + name;
    }
    return sheets;
}

// A manual-search form and a guide form with its code beside it.
void WriteFixtureForms(const QString &root) {
    // The object is really called SearchButtonStae in this form. For the lint the form decides, so
    // a sheet that writes SearchButtonStae is right and one that writes SearchButtonState is at
    // fault.
    QVERIFY(assets::WriteFixtureFile(
        root + "/views/scan/manualsearchview.ui",
        "<ui version=\"4.0\"><class>ManualSearchView</class>\n"
        "<widget class=\"QWidget\" name=\"ManualSearchView\">\n"
        " <layout class=\"QGridLayout\" name=\"gridLayout_7\">\n"
        "  <item><widget class=\"QStackedWidget\" name=\"SearchButtonStae\"/></item>\n"
        " </layout>\n</widget></ui>\n"));
    QVERIFY(assets::WriteFixtureFile(root + "/views/guide/tvguideview.ui",
                                     "<ui version=\"4.0\"><class>TvGuideView</class>\n"
                                     "<widget class=\"QWidget\" name=\"TvGuideView\"/></ui>\n"));
    // The form file itself has neither the name RightPushButton nor the property
    // TvGuidePushButton. Both appear only in this code, so a lint that read the .ui file alone
    // would reject correct selectors.
    QVERIFY(assets::WriteFixtureFile(
        root + "/views/guide/tvguideview.cpp",
        "m_pRightPushButton->setObjectName(QStringLiteral(\"RightPushButton\"));\n"
        "m_pRightPushButton->setProperty(\"TvGuidePushButton\", "
        "\"TvGuideRightPushButton\");\n"));
}

} // namespace

class StyleSheetTest : public QObject {
    Q_OBJECT

private slots:
    // The two lists are logged before the first check, so they can be read in the output when the
    // lint fails as well.
    void sheetsMatchTheFormsOfTheTree() {
        const auto result = assets::LintSheets(SourceSheets(), kSourceRoot, kApplicationFolder);
        qInfo("checked: %s", qPrintable(result.checked.join(", ")));
        qInfo("waiting for their forms: %s", qPrintable(result.waiting.join(", ")));
        QVERIFY2(result.failures.isEmpty(), qPrintable(result.failures.join('\n')));
        // An empty failure list alone would also come from a lint that found no forms to look at.
        // The lower bound of 16 forms, checked or waiting, rules that out.
        QVERIFY(result.checked.size() + result.waiting.size() >= 16);
    }

    void misspeltNameFailsWithSheetLineAndSelector() {
        QTemporaryDir tree;
        WriteFixtureForms(tree.path());
        QVERIFY(
            assets::WriteFixtureFile(tree.filePath("colorStyle.qss"),
                                     "QWidget { color: #ffffff; }\n"
                                     "/* form: ManualSearchView */\n"
                                     "#ManualSearchView #SearchButtonStae { background: none; }\n"
                                     "#ManualSearchView\n"
                                     "#SearchButtonState { background: none; }\n"
                                     "/* form: NotYetInTheTree */\n"
                                     "#NotYetInTheTree #anything { color: #84bc34; }\n"));
        const auto result =
            assets::LintSheets({tree.filePath("colorStyle.qss")}, tree.path(), kApplicationFolder);
        QCOMPARE(result.failures.size(), 1);
        QVERIFY2(result.failures[0].startsWith(
                     "colorStyle.qss:4: #ManualSearchView #SearchButtonState: "
                     "#SearchButtonState is no object of the form ManualSearchView"),
                 qPrintable(result.failures[0]));
        // A form that is not in the tree is no failure: its rules are left unchecked and its name
        // is listed as waiting, so sheets can be written ahead of their forms.
        QCOMPARE(result.waiting, QStringList{"NotYetInTheTree"});
        QCOMPARE(result.checked, QStringList{"ManualSearchView"});
    }

    void propertyValuesComeFromTheFormsCode() {
        QTemporaryDir tree;
        WriteFixtureForms(tree.path());
        QVERIFY(assets::WriteFixtureFile(
            tree.filePath("iconStyle.qss"),
            "/* form: TvGuideView */\n"
            "#TvGuideView #RightPushButton,\n"
            "#TvGuideView QPushButton[TvGuidePushButton=\"TvGuideRightPushButton\"] { }\n"
            "#TvGuideView QPushButton[TvGuidePushButton=\"TvGuideRightButton\"] { }\n"));
        const auto result =
            assets::LintSheets({tree.filePath("iconStyle.qss")}, tree.path(), kApplicationFolder);
        QCOMPARE(result.failures.size(), 1);
        QVERIFY2(result.failures[0].startsWith("iconStyle.qss:4: ") &&
                     result.failures[0].contains("TvGuideRightButton"),
                 qPrintable(result.failures[0]));
    }

    // Both sheets use the same combo-arrow.png address. It fails in fontStyle.qss and passes in
    // iconStyle.qss, so the kind of sheet makes the difference and not the picture. This needs the
    // generated combo-arrow.png to be present in the application folder.
    void urlsStandOnlyInColourAndIconSheetsAndNameGeneratedFiles() {
        QTemporaryDir tree;
        QVERIFY(assets::WriteFixtureFile(
            tree.filePath("fontStyle.qss"),
            "QComboBox::down-arrow {\n"
            "    image: url(%1Resources/skin/image/Common/combo-arrow.png);\n}\n"));
        QVERIFY(assets::WriteFixtureFile(
            tree.filePath("iconStyle.qss"),
            "QComboBox::down-arrow { image: url(%1Resources/skin/image/Common/"
            "combo-arrow.png); }\n"
            "QComboBox::up-arrow { image: url(%1Resources/skin/image/Common/up.png); }\n"
            "QLabel { image: url(/tmp/picture.png); }\n"
            "#Named { color: red; }\n"));
        const auto result =
            assets::LintSheets({tree.filePath("fontStyle.qss"), tree.filePath("iconStyle.qss")},
                               tree.path(), kApplicationFolder);
        QCOMPARE(result.failures.size(), 4);
        QVERIFY2(result.failures[0].startsWith("fontStyle.qss:2: url(") &&
                     result.failures[0].contains("colour or icon sheet"),
                 qPrintable(result.failures[0]));
        // The rule for #Named stands under no form comment, so there is no form in which the name
        // could be looked up.
        QVERIFY2(result.failures[1].startsWith("iconStyle.qss:4: #Named"),
                 qPrintable(result.failures[1]));
        QVERIFY2(result.failures[2].startsWith("iconStyle.qss:2: url(") &&
                     result.failures[2].contains("image/Common/up.png is not in"),
                 qPrintable(result.failures[2]));
        QVERIFY2(result.failures[3].startsWith("iconStyle.qss:3: url(/tmp/picture.png)"),
                 qPrintable(result.failures[3]));
    }

    void joinedSheetsApplyWithoutWarnings() {
        QStringList missing;
        const QString sheet = skingen::JoinedStyleSheet(kApplicationFolder, &missing);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
        // The source sheets write their picture addresses behind a %1 for the folder. One left in
        // the joined text would be a path that cannot be loaded.
        QVERIFY(!sheet.contains(QLatin1String("%1")));

        g_messages.clear();
        // From here until the old handler is back no QVERIFY may run: it returns from the test on
        // failure, which would leave both the handler and the application's style sheet in place
        // for whatever runs next. Results are therefore kept in variables and checked at the end.
        const QtMessageHandler previous = qInstallMessageHandler(CollectMessages);
        // A broken sheet is reported: the check below can see a failure.
        qApp->setStyleSheet(QStringLiteral("QWidget { color: "));
        QWidget probe;
        probe.show();
        QApplication::processEvents();
        // Kept now because the list is cleared before the real sheet is applied. The warnings of
        // the broken sheet must not count against the joined one.
        const bool brokenSeen = !g_messages.isEmpty();
        probe.hide();

        g_messages.clear();
        qApp->setStyleSheet(sheet);
        QWidget window;
        // The window and the stack bear the names used in the manual search form, so selectors
        // such as #ManualSearchView #SearchButtonStae have something to match.
        window.setObjectName(QStringLiteral("ManualSearchView"));
        auto *grid = new QGridLayout(&window);
        auto *stack = new QStackedWidget;
        stack->setObjectName(QStringLiteral("SearchButtonStae"));
        grid->addWidget(stack, 0, 0);
        // The widgets are put into particular states, such as checked, flat, a selected row and a
        // bar at 40, so that rules for these states and for sub-controls are used as well.
        auto *checked = new QPushButton(QStringLiteral("checked"));
        checked->setCheckable(true);
        checked->setChecked(true);
        auto *flat = new QPushButton(QStringLiteral("flat"));
        flat->setFlat(true);
        auto *combo = new QComboBox;
        combo->addItems({QStringLiteral("474MHZ"), QStringLiteral("482MHZ")});
        auto *list = new QListWidget;
        list->addItems({QStringLiteral("ZDF HD"), QStringLiteral("3sat HD")});
        list->setCurrentRow(0);
        auto *progress = new QProgressBar;
        progress->setValue(40);
        auto *radio = new QRadioButton(QStringLiteral("Deutsch"));
        radio->setChecked(true);
        int row = 1;
        // The list type is written out because the elements are pointers to different classes,
        // from which no common type could be deduced. Rows start at 1 since the stack holds row 0.
        // Adding a widget to the grid makes it a child of the window, which deletes it at the end
        // of the test.
        for (QWidget *widget : std::initializer_list<QWidget *>{
                 new QLabel(QStringLiteral("label")), new QPushButton(QStringLiteral("button")),
                 checked, flat, combo, new QLineEdit(QStringLiteral("edit")), list, progress,
                 new QSlider(Qt::Horizontal), new QSlider(Qt::Vertical),
                 new QScrollBar(Qt::Vertical), radio}) {
            grid->addWidget(widget, row++, 0);
        }
        window.resize(400, 700);
        window.show();
        QToolTip::showText(QPoint(10, 10), QStringLiteral("tool tip"), &window);
        QApplication::processEvents();
        // Grabbing renders the window and its children into a pixmap, so warnings that come up
        // only while painting are caught too. It has to happen while the sheet and the handler are
        // still set.
        const QImage picture = window.grab().toImage();
        QToolTip::hideText();
        qApp->setStyleSheet(QString());
        qInstallMessageHandler(previous);

        // This check comes first because an empty message list means something only if a broken
        // sheet did produce a message through the same handler.
        QVERIFY(brokenSeen);
        QVERIFY(!picture.isNull());
        QVERIFY2(g_messages.isEmpty(), qPrintable(g_messages.join('\n')));
    }
};

TAVELLO_ASSETS_TEST_MAIN(StyleSheetTest)
#include "style_sheet_test.moc"
