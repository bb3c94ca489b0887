// The window system's close request, sent as a real WM_DELETE_WINDOW
// client message to the screens' native windows on a virtual X server.
// The manual screen, which any accepted close deletes, ignores it and acts
// as its Exit button while the main window keeps feeding it; the automatic
// screen ignores it and its scan goes on. The main window's own close()
// still destroys the manual screen.
#include "scan/auto_search_view.h"
#include "scan/manual_search_view.h"

#include "shell_test_main.h"
#include "status_screens_fixture.h"

#include "window_manager_close.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>

using tavello::test::SendDeleteWindow;

namespace {

// Counts the close events a widget receives and whether they came from
// the window system.
class CloseCounter : public QObject {
public:
    explicit CloseCounter(QWidget *widget) { widget->installEventFilter(this); }
    int spontaneous = 0;
    int other = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Close) {
            ++(event->spontaneous() ? spontaneous : other);
        }
        return false;
    }
};

} // namespace

class ScanScreensCloseTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }
    void init() { fixture_ = std::make_unique<tavello::test::StatusLayerFixture>(); }
    void cleanup() { fixture_.reset(); }

    // The main window calls SetStrengthValue on every tuner status, shown
    // or not; the screen must outlive the close request.
    void manualScreenActsAsExit() {
        QPointer<ManualSearchView> view = new ManualSearchView();
        QSignalSpy exit(view.data(), &ManualSearchView::ExitBtClickedSignal);
        CloseCounter closes(view.data());
        QTimer status;
        int strength = 0;
        connect(&status, &QTimer::timeout, [&] {
            if (!view.isNull()) {
                view->SetStrengthValue(strength++ % 100);
                view->SetQualityValue(strength % 100);
            }
        });
        status.start(1);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.data()));
        QVERIFY(SendDeleteWindow(*view));
        QTRY_COMPARE(closes.spontaneous, 1);
        QCOMPARE(exit.count(), 1);
        // A deletion or a hide the close had posted is handled by now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(!view.isNull());
        QVERIFY(view->isVisible());
        QVERIFY(strength > 0);
        // The main window's exit path hides it; its close() at shut-down
        // destroys it.
        view->hide();
        view->SetStrengthValue(70);
        QCOMPARE(view->StrengtPprogressBar->value(), 70);
        status.stop();
        view->close();
        QTRY_VERIFY(view.isNull());
        QCOMPARE(exit.count(), 1);
    }

    void automaticScreenIgnoresIt() {
        AutoSearchView view;
        view.resize(1280, 720);
        view.SearchBtClicked();
        view.SetProgreeValue(37);
        QList<QSignalSpy *> spies;
        for (auto signal :
             {&AutoSearchView::AutoSearchExit, &AutoSearchView::SearchBtClickedSig,
              &AutoSearchView::CancelBtClickedSig, &AutoSearchView::ScanAgainBtClickedSig,
              &AutoSearchView::YesButtonClickedSig, &AutoSearchView::NoButtonClickedSig}) {
            spies << new QSignalSpy(&view, signal);
        }
        CloseCounter closes(&view);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QVERIFY(SendDeleteWindow(view));
        QTRY_COMPARE(closes.spontaneous, 1);
        // A deletion or a hide the close had posted is handled by now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QVERIFY(view.isVisible());
        QCOMPARE(view.ControlStacked->currentWidget(), view.searching);
        QCOMPARE(view.progressValue->text(), QStringLiteral("37%"));
        for (QSignalSpy *spy : spies) {
            QCOMPARE(spy->count(), 0);
        }
        qDeleteAll(spies);
        // A close of the program's own still closes it.
        view.close();
        QVERIFY(!view.isVisible());
    }

private:
    std::unique_ptr<tavello::test::StatusLayerFixture> fixture_;
};

TAVELLO_SHELL_TEST_MAIN(ScanScreensCloseTest)
#include "scan_screens_close_test.moc"
