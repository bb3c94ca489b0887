// The warning box: pages, the fixed text area and what its buttons do.
#include "overlays/player/uimessage_box.h"

#include "global_application.h"
#include "offscreen_screen_leak.h"
#include "player_fixture.h"

#include <QSignalSpy>
#include <QTest>

using tavello::test::PlayerFixture;

// The tests share the fixture, but each makes its own box, so a page or text set in one does not
// reach the next.
class MessageBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture_.Init(); }

    void startsBlankWithItsFormName() {
        UIMessageBox box;
        // The object name is not the class name; style sheet rules and lookups by name depend on
        // it.
        QCOMPARE(box.objectName(), QStringLiteral("MessageBox"));
        QCOMPARE(box.size(), QSize(660, 400));
        QCOMPARE(box.MainStackedWidget->currentIndex(), 0);
        QCOMPARE(box.TitleLabel->text(), QString());
        QCOMPARE(box.Contentlabel->text(), QString());
        QCOMPARE(box.YesButon->text(), QStringLiteral("YES"));
        QVERIFY(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    // Pages 1 and 2 are shown as asked. Numbers that are no page, here 3 and -1, end on page 0,
    // the blank one a new box starts with.
    void pages_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("shown");
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("3") << 3 << 0;
        QTest::newRow("-1") << -1 << 0;
    }
    void pages() {
        QFETCH(int, page);
        QFETCH(int, shown);
        UIMessageBox box;
        box.SetPage(page);
        QCOMPARE(box.MainStackedWidget->currentIndex(), shown);
    }

    // A 700-pixel text is neither wrapped nor widens the box.
    void longTextIsClipped() {
        UIMessageBox box;
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QString text;
        // The text is grown by measuring it in the label's own font, after showing, so it passes
        // 700 pixels whatever font is in use and cannot fit the label's 580.
        while (box.Contentlabel->fontMetrics().horizontalAdvance(text) < 700) {
            text += QStringLiteral("Wort ");
        }
        box.SetContent(text);
        // A change of size would only follow when the layout runs, so the events are handled
        // before the box is measured.
        QCoreApplication::processEvents();
        QVERIFY(!box.Contentlabel->wordWrap());
        QCOMPARE(box.Contentlabel->width(), 580);
        QCOMPARE(box.size(), QSize(660, 400));
    }

    void buttonsOnlyTakeTheBoxAway_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::newRow("yes") << 2 << "YesButon";
        QTest::newRow("no") << 2 << "NoButton";
        QTest::newRow("ok") << 1 << "OkButton";
    }
    void buttonsOnlyTakeTheBoxAway() {
        QFETCH(int, page);
        QFETCH(QString, button);
        QWidget owner;
        // The owner deletes the box at the end of the test, which is why nothing here does.
        auto *box = new UIMessageBox(&owner);
        box->SetTitle(QStringLiteral("Title"));
        box->SetPage(page);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QSignalSpy destroyed(box, &QObject::destroyed);
        // The button is found by its object name, so the names in the data rows must match the
        // form's spelling exactly.
        box->findChild<QPushButton *>(button)->click();
        QVERIFY(!box->isVisible());
        QCoreApplication::processEvents();
        // The box is hidden, not deleted, and keeps its title and page, so the caller can show it
        // again.
        QCOMPARE(destroyed.count(), 0);
        QCOMPARE(box->TitleLabel->text(), QStringLiteral("Title"));
        QCOMPARE(box->MainStackedWidget->currentIndex(), page);
    }

private:
    PlayerFixture fixture_;
};

// The application comes first because the test's widgets need it, and it is destroyed last.
int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    MessageBoxTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "message_box_test.moc"
