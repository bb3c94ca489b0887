// The main window's form on its own: the tree's names and classes, sizes,
// starting pages and design-time texts.
#include "ui_kvplayer.h"

#include "offscreen_screen_leak.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QLayout>
#include <QMainWindow>
#include <QTest>

namespace {

// name -> class, from the form's table.
QList<QPair<QString, QString>> FormObjects() {
    // Rows keep the file's order and duplicates are not merged, so the size of the list is the
    // number of data lines in the table.
    QList<QPair<QString, QString>> objects;
    QFile file(QStringLiteral(TAVELLO_MAINWINDOW_TESTS "/form_objects.tsv"));
    // A table that can't be opened gives an empty list instead of an error. The caller has to
    // check the count, or its loop would pass without testing anything.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return objects;
    }
    while (!file.atEnd()) {
        // Trimming takes off the line end, which would otherwise stay in the class name and break
        // the comparison.
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList fields = line.split(QLatin1Char('\t'));
        // value() gives an empty string for a missing column where operator[] would assert, so a
        // row without a class fails later, in the class comparison.
        objects.append({fields.value(0), fields.value(1)});
    }
    return objects;
}

// A fresh, shown window for each test. The widgets belong to the window and the form only points
// at them, so the form's pointers are good only as long as this object lives.
struct FormWindow {
    FormWindow() {
        form.setupUi(&window);
        window.show();
        exposed = QTest::qWaitForWindowExposed(&window);
    }
    QMainWindow window;
    Ui_KvPlayerClass form;
    // Kept for the test to check: a QVERIFY in the constructor would leave only the constructor,
    // and the test would go on.
    bool exposed = false;
};

} // namespace

class KvPlayerFormTest : public QObject {
    Q_OBJECT

private slots:
    void sizesAndStartingPages() {
        FormWindow f;
        QVERIFY(f.exposed);
        QCOMPARE(f.window.objectName(), QStringLiteral("KvPlayerClass"));
        QCOMPARE(f.window.size(), QSize(1210, 716));
        QCOMPARE(f.window.minimumSize(), QSize(1195, 708));
        QCOMPARE(f.form.TitleWidget->height(), 27);
        // Equal minimum and maximum sizes fix a button at 33 by 20, whatever room its layout has.
        for (QPushButton *button : {f.form.minBt, f.form.maxBt, f.form.norBt, f.form.closeBt}) {
            QCOMPARE(button->minimumSize(), QSize(33, 20));
            QCOMPARE(button->maximumSize(), QSize(33, 20));
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
            QVERIFY(button->isFlat());
        }
        QCOMPARE(f.form.minBt->size(), QSize(33, 20));
        QCOMPARE(f.form.stackedWidget->currentWidget(), f.form.startPage);
        QCOMPARE(f.form.setUpStack->currentWidget(), f.form.update1);
        QCOMPARE(f.form.updateTooltipStack->currentWidget(), f.form.PlayerStickUpdate);
        QCOMPARE(f.form.MaxNorSatcke->currentWidget(), f.form.maxPage);
        QCOMPARE(f.form.LogStack->currentWidget(), f.form.LogPage);
        // Page order is checked apart from the current page: the stack opens on startPage although
        // initialPage has index 0.
        QCOMPARE(f.form.stackedWidget->indexOf(f.form.initialPage), 0);
        QCOMPARE(f.form.stackedWidget->indexOf(f.form.ViedeoWidget), 3);
        // Stretch factors are shares: 9 and 7 give the first item 9/16 of the width and the second
        // 7/16, as far as their size limits allow.
        QCOMPARE(f.form.horizontalLayout_2->stretch(0), 9);
        QCOMPARE(f.form.horizontalLayout_2->stretch(1), 7);
        QVERIFY(!f.form.SetupRightLogoView->isEnabled());
        QVERIFY(!f.form.TavelloLogoView->isEnabled());
        QCOMPARE(f.form.UpdateLogoBt_2->maximumSize(), QSize(25, 289));
        const QMargins margins = f.form.gridLayout_16->contentsMargins();
        QCOMPARE(margins.left(), 38);
        QCOMPARE(margins.right(), 6);
        QCOMPARE(margins.bottom(), 42);
    }

    // A larger window keeps the title bar's height and its buttons at the
    // right edge.
    void titleBarAtAnyWidth() {
        FormWindow f;
        f.window.resize(1700, 900);
        // The layout may follow the resize only once events are processed, hence the retrying
        // comparison ahead of the direct ones.
        QTRY_COMPARE(f.form.TitleWidget->height(), 27);
        QCOMPARE(f.form.closeBt->size(), QSize(33, 20));
        // x = 33 is just past the button's 33 pixels, so the difference is the gap to the window's
        // edge. At a width of 1700 the button has to end at 1696 or further right.
        const QPoint closeRight = f.form.closeBt->mapTo(&f.window, QPoint(33, 0));
        QVERIFY(f.window.width() - closeRight.x() <= 4);
    }

    // setupUi names the window only when it has no name yet; the first test covers the unnamed
    // case.
    void namedWindowKeepsItsName() {
        QMainWindow window;
        window.setObjectName(QStringLiteral("mine"));
        Ui_KvPlayerClass form;
        form.setupUi(&window);
        QCOMPARE(window.objectName(), QStringLiteral("mine"));
    }

    void everyObjectOfTheTable() {
        FormWindow f;
        const auto objects = FormObjects();
        // Guards the loop below against a missing or shortened table. Adding or removing a row
        // means changing this number too.
        QCOMPARE(objects.size(), 194);
        for (const auto &object : objects) {
            // findChildren looks at descendants only and would not find the window itself, so the
            // root's row is compared directly.
            if (object.first == QStringLiteral("KvPlayerClass")) {
                QCOMPARE(f.window.metaObject()->className(), "QMainWindow");
                continue;
            }
            const QList<QObject *> found = f.window.findChildren<QObject *>(object.first);
            // Exactly one match: a missing object and a name used twice both fail, with the name
            // in the message.
            QVERIFY2(found.size() == 1, qPrintable(object.first));
            QCOMPARE(QString::fromLatin1(found.first()->metaObject()->className()), object.second);
        }
    }

    void designTimeTexts() {
        FormWindow f;
        QCOMPARE(f.window.windowTitle(), QStringLiteral("KvPlayer"));
        for (QPushButton *button :
             {f.form.minBt, f.form.maxBt, f.form.norBt, f.form.closeBt, f.form.SetupRightLogoView,
              f.form.TavelloLogoView, f.form.UpdateLogoBt_2, f.form.UpdateLogoBt_4,
              f.form.UpdateLogoBt_6}) {
            QVERIFY2(button->text().isEmpty(), qPrintable(button->objectName()));
        }
        QCOMPARE(f.form.WindowsTitle->text(), QString());
        QCOMPARE(f.form.DownloadFlags->text(), QStringLiteral("%"));
        QCOMPARE(f.form.retryButton_2->text(), QStringLiteral("PushButton"));
        QCOMPARE(f.form.descriptionlabel_16->text(), QStringLiteral("TextLabel"));
        QCOMPARE(f.form.descriptionlabel_12->text(), QStringLiteral("text"));
        QCOMPARE(f.form.descriptionlabel_17->text(),
                 QStringLiteral("Please connect your computer to the internet:\n\n    For device "
                                "update\n\nAnd press Next\n"));
        QCOMPARE(f.form.VideoView->styleSheet(), QStringLiteral("background-color: rgb(0, 0, 0);"));
        // family() is the family asked for, not the one the system substitutes, so this holds
        // without the font installed.
        QCOMPARE(f.form.WindowsTitle->font().family(), QStringLiteral("Segoe UI"));
        QVERIFY(f.form.WindowsTitle->font().bold());
        QCOMPARE(f.form.SignalLabel->font().pointSize(), 24);
    }
};

// The application object has to exist before any widget is made. qExec returns the number of
// failed tests, so the exit code is 0 only when all pass.
int main(int argc, char **argv) {
    QApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    KvPlayerFormTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "kvplayer_form_test.moc"
