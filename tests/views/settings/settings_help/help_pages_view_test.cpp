// The help pages and their web page: the document of each display
// language, an application folder whose name holds "#" and blanks, links
// to the service's web site (to the browser, here a recorder in place of
// it) and to anywhere else (inside), form submissions, the missing context
// menu, and a language change after a followed link. Other sites are pages
// of a loopback server; nothing leaves 127.0.0.1.
#include "browser_recorder.h"
#include "loopback_http/loopback_http_server.h"

#include "settings/kv_faq_and_support_view.h"
#include "settings/kv_manual_view.h"
#include "settings/kv_webpage.h"

#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "player_fixture.h"
#include "service_hosts.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>

#include <functional>

// Qt WebKit keeps caches of its own until the process ends; they are not
// this program's.
#if defined(TAVELLO_LEAK_CHECKS)
extern "C" const char *__lsan_default_suppressions() {
    // LeakSanitizer calls this hook for its suppression list. Each entry stands on its own line,
    // and a "leak:" entry drops a reported leak when a frame of its allocation stack matches the
    // text, here the library's file name.
    return "leak:libQt5WebKit.so\n";
}
#endif

using tavello::test::LoopbackHttpServer;
using tavello::test::LoopbackRoute;
using tavello::test::PlayerFixture;

namespace {

// An upper bound in milliseconds, one minute. The wait ends as soon as the signal comes, so the
// length costs time only when a load doesn't finish.
const int kLoadMs = 60000;

// Runs start and waits for the load it sets off. The spy is connected before start runs, so no
// signal is lost, but wait() counts only signals that come after it is called: start has to leave
// the load to the event loop and not run one itself. A timeout and a load reported as failed both
// give false.
bool Load(QWebView *view, const std::function<void()> &start) {
    QSignalSpy finished(view, &QWebView::loadFinished);
    start();
    // The order matters: first() needs a recorded signal, and a successful wait() proves there is
    // one. The value read is the signal's success flag.
    return finished.wait(kLoadMs) && finished.first().first().toBool();
}

// A left click on the middle of the page's element found by selector.
void ClickElement(QWebView *view, const QString &selector) {
    // geometry() is relative to the frame's content, while mouseClick takes view coordinates. The
    // two agree as long as the page is not scrolled, and the element has to lie within the view,
    // so callers give the page a size and show it before they load and click.
    const QWebElement element = view->page()->mainFrame()->findFirstElement(selector);
    // A failed check leaves this helper, not the test that called it. No click is sent then, and a
    // surrounding Load runs into its timeout and returns false.
    QVERIFY2(!element.isNull(), qPrintable(selector));
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, element.geometry().center());
}

// The document is given relative to Resources: root "/opt/app" and "html-de/faq.html" give
// "/opt/app/Resources/html-de/faq.html".
QString Resources(const QString &root, const QString &document) {
    return QDir(root).filePath(QStringLiteral("Resources/") + document);
}

// Copies the files below from to the same relative places below to, so "img/a.png" in one becomes
// "img/a.png" in the other. Folders come into being only through the files in them, so empty ones
// are left out. QFile::copy doesn't overwrite: an existing target ends the copy with false, and
// what was copied before stays. With no files to visit the result is true.
bool CopyFolder(const QString &from, const QString &to) {
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(file));
        if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !QFile::copy(file, target)) {
            return false;
        }
    }
    return true;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, initTestCase first. A slot ending
// in _data supplies the rows for the test it is named after. The fixture and the server are shared
// by the tests; the views are made anew in each.
class HelpPagesViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        fixture_.Init();
        QVERIFY(server_.Start());
        // The server has to be running by now, since the links carry its port. "host" points to
        // the service itself, written in capitals; "query" points to the loopback address and has
        // the service's host text only in its query; "other" doesn't lead to the service's host at
        // all; the form brings the text in through a hidden field.
        const QByteArray links = "<html><body>"
                                 "<p><a id=\"host\" href=\"https://" +
                                 ServiceWebHost().toUpper().toUtf8() +
                                 "/hilfe/category/19\">support</a></p>"
                                 "<p><a id=\"query\" href=\"https://127.0.0.1:" +
                                 QByteArray::number(server_.Port()) +
                                 "/x?ref=" + KvWebpage::ServiceHostText().toUtf8() +
                                 "\">query</a></p>"
                                 "<p><a id=\"other\" href=\"" +
                                 server_.Url("/y.html").toUtf8() +
                                 "\">other</a></p>"
                                 "<form action=\"" +
                                 server_.Url("/form.html").toUtf8() +
                                 "\" method=\"get\">"
                                 "<input type=\"hidden\" name=\"ref\" value=\"" +
                                 KvWebpage::ServiceHostText().toUtf8() +
                                 "\">"
                                 "<input id=\"send\" type=\"submit\" value=\"send\"></form>"
                                 "</body></html>";
        server_.SetRoute("/links.html", LoopbackRoute::Body(links));
        server_.SetRoute("/y.html", LoopbackRoute::Body("<html><body>another site</body></html>"));
        // A GET form appends its fields to the address, so the route is registered with the query.
        // The submit button has no name and adds nothing to it.
        server_.SetRoute("/form.html?ref=" + KvWebpage::ServiceHostText().toUtf8(),
                         LoopbackRoute::Body("<html><body>form answer</body></html>"));
    }

    void hostTextIsTheWebHostWithoutItsLastLabel() {
        // The host is cut before its last dot: "a.b.c" gives "a.b". A host without a dot would be
        // expected whole, as left(-1) returns the full string.
        QCOMPARE(KvWebpage::ServiceHostText(),
                 ServiceWebHost().toLower().left(ServiceWebHost().lastIndexOf(QLatin1Char('.'))));
        QVERIFY(!KvWebpage::ServiceHostText().isEmpty());
    }

    void pagesStartBlankWithoutContextMenu() {
        KvFAQAndSupportView faq;
        KvManualView manual;
        // The casts give the list one element type; without them the loop could not deduce it from
        // two different classes.
        for (QWidget *page : {static_cast<QWidget *>(&faq), static_cast<QWidget *>(&manual)}) {
            QVERIFY(page->windowFlags().testFlag(Qt::FramelessWindowHint));
            auto *view = page->findChild<QWebView *>(QStringLiteral("webView"));
            QVERIFY(qobject_cast<KvWebpage *>(view->page()) != nullptr);
            // The help page is the parent of the web page, not the view, and as a QObject parent
            // it deletes the web page along with itself.
            QCOMPARE(view->page()->parent(), page);
            // The form's blank document was on the page the view made for
            // itself; the help page's own starts empty.
            QVERIFY(view->page()->mainFrame()->toPlainText().isEmpty());
            // With this policy the view handles no context menu event itself and leaves it to its
            // parent widget; rightClickOpensNoMenu sends such an event.
            QCOMPARE(view->contextMenuPolicy(), Qt::NoContextMenu);
        }
    }

    // Only 1 selects the English folder. The rows 2 and -1 belong to neither language and expect
    // the German one, just as 0 does.
    void documentOfEachLanguage_data() {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("folder");
        QTest::newRow("1 English") << 1 << "html";
        QTest::newRow("0 German") << 0 << "html-de";
        QTest::newRow("2") << 2 << "html-de";
        QTest::newRow("-1") << -1 << "html-de";
    }
    void documentOfEachLanguage() {
        QFETCH(int, language);
        QFETCH(QString, folder);
        KvFAQAndSupportView faq;
        KvManualView manual;
        QVERIFY(Load(faq.webView, [&] { faq.LoadPage(language); }));
        QVERIFY(Load(manual.webView, [&] { manual.LoadPage(language); }));
        const QString app = QStringLiteral(TAVELLO_APP_DIR);
        QCOMPARE(faq.webView->url(), QUrl::fromLocalFile(Resources(app, folder + "/faq.html")));
        QCOMPARE(manual.webView->url(),
                 QUrl::fromLocalFile(Resources(app, folder + "/index.html")));
        // The address alone doesn't prove that there is something to read: a document without text
        // would load successfully too.
        QVERIFY(!faq.webView->page()->mainFrame()->toPlainText().trimmed().isEmpty());
    }

    // "#" in a folder name is part of the path, not a fragment.
    void applicationFolderWithHashAndBlanks() {
        QTemporaryDir root;
        const QString app = QDir(root.path()).filePath(QStringLiteral("a b#c"));
        // The help documents are all the pages need of the folder.
        for (const char *folder : {"Resources/html", "Resources/html-de"}) {
            QVERIFY(
                CopyFolder(QDir(QStringLiteral(TAVELLO_APP_DIR)).filePath(QLatin1String(folder)),
                           QDir(app).filePath(QLatin1String(folder))));
        }
        {
            // The inner block ends the view and the second fixture before the shared fixture is
            // set up again, and while the temporary folder still exists, because root is declared
            // outside.
            PlayerFixture moved(app);
            moved.Init();
            KvManualView manual;
            QVERIFY(Load(manual.webView, [&] { manual.LoadPage(0); }));
            // Were "#" taken for the start of a fragment, the local path would end at "a b" and
            // the comparison would fail.
            QCOMPARE(manual.webView->url().toLocalFile(), Resources(app, "html-de/index.html"));
            QVERIFY(!manual.webView->page()->mainFrame()->toPlainText().trimmed().isEmpty());
        }
        fixture_.Init();
    }

    void linksToTheServiceGoToTheBrowser() {
        BrowserRecorder browser;
        KvFAQAndSupportView faq;
        faq.resize(800, 600);
        faq.show();
        const QUrl links(server_.Url(QStringLiteral("/links.html")));
        QVERIFY(Load(faq.webView, [&] { faq.webView->load(links); }));

        ClickElement(faq.webView, QStringLiteral("#host"));
        // The click may reach the recorder only after events have been processed, so the check is
        // repeated for a while before it fails.
        QTRY_COMPARE(browser.urls.size(), 1);
        QCOMPARE(browser.urls.first(),
                 QUrl(QStringLiteral("https://%1/hilfe/category/19").arg(ServiceWebHost())));
        // The host text anywhere in the URL, as the rule is written.
        ClickElement(faq.webView, QStringLiteral("#query"));
        QTRY_COMPARE(browser.urls.size(), 2);
        // The loopback host proves that it was the query, not the host, that sent this link to the
        // browser.
        QCOMPARE(browser.urls.last().host(), QStringLiteral("127.0.0.1"));
        // The view still shows the page with the links and has not fetched it again. The request
        // count has to be read here, because the load before the form test asks for the page a
        // second time.
        QCOMPARE(faq.webView->url(), links);
        QCOMPARE(server_.Requests().count("/links.html"), 1);

        QVERIFY(Load(faq.webView, [&] { ClickElement(faq.webView, QStringLiteral("#other")); }));
        QCOMPARE(faq.webView->url(), QUrl(server_.Url(QStringLiteral("/y.html"))));

        // A form submission stays inside, whatever its URL holds.
        QVERIFY(Load(faq.webView, [&] { faq.webView->load(links); }));
        QVERIFY(Load(faq.webView, [&] { ClickElement(faq.webView, QStringLiteral("#send")); }));
        // path() leaves out the query that the form appended. The recorder still holds two
        // addresses, though this one contains the host text as well.
        QCOMPARE(faq.webView->url().path(), QStringLiteral("/form.html"));
        QCOMPARE(browser.urls.size(), 2);
    }

    void rightClickOpensNoMenu() {
        KvManualView manual;
        manual.resize(800, 600);
        manual.show();
        QVERIFY(Load(manual.webView, [&] { manual.LoadPage(1); }));
        // The event carries the same point twice, in view and in screen coordinates, as a real
        // right click would.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(100, 100),
                                manual.webView->mapToGlobal(QPoint(100, 100)));
        QApplication::sendEvent(manual.webView, &click);
        // Gives a menu that was opened through a queued call the chance to appear before the
        // check.
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }

    void languageChangeBringsBothPagesBackToTheirDocuments() {
        KvFAQAndSupportView faq;
        KvManualView manual;
        for (QWidget *page : {static_cast<QWidget *>(&faq), static_cast<QWidget *>(&manual)}) {
            page->resize(800, 600);
            page->show();
        }
        QVERIFY(Load(faq.webView, [&] { faq.LoadPage(1); }));
        QVERIFY(Load(manual.webView, [&] { manual.LoadPage(1); }));
        // The two documents link to each other, so after these clicks each view shows the document
        // that belongs to the other page.
        QVERIFY(Load(faq.webView,
                     [&] { ClickElement(faq.webView, QStringLiteral("a[href='index.html']")); }));
        QVERIFY(Load(manual.webView,
                     [&] { ClickElement(manual.webView, QStringLiteral("a[href='faq.html']")); }));
        QVERIFY(faq.webView->url().path().endsWith(QStringLiteral("/html/index.html")));
        QVERIFY(manual.webView->url().path().endsWith(QStringLiteral("/html/faq.html")));
        manual.hide(); // the hidden page follows as well
        // LoadPage has to return to the page's own document, not to the German version of the one
        // on display: faq goes from html/index.html to html-de/faq.html.
        QVERIFY(Load(faq.webView, [&] { faq.LoadPage(0); }));
        QVERIFY(Load(manual.webView, [&] { manual.LoadPage(0); }));
        QVERIFY(faq.webView->url().path().endsWith(QStringLiteral("/html-de/faq.html")));
        QVERIFY(manual.webView->url().path().endsWith(QStringLiteral("/html-de/index.html")));
    }

private:
    PlayerFixture fixture_;
    LoopbackHttpServer server_;
};

// The program brings its own application object, which must exist before the first widget, so
// QTEST_MAIN is not used. The test object is declared after it and therefore destroyed before it.
// qExec returns the number of failed tests, which makes the exit code non-zero on failure.
int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    HelpPagesViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "help_pages_view_test.moc"
