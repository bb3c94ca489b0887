// The four help documents load in a Qt WebKit view; every relative link
// names a file that exists (and every fragment an element of its page); every
// absolute link is https on the service's web host; no page runs scripts.
#include "assets_test_main.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QUrl>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>

// Qt WebKit keeps caches of its own until the process ends; they are not
// this program's.
#if defined(TAVELLO_LEAK_CHECKS)
extern "C" const char *__lsan_default_suppressions() {
    // LeakSanitizer calls this function by its C name at run time and drops leaks whose stack
    // passes through the library named after "leak:".
    return "leak:libQt5WebKit.so\n";
}
#endif

namespace {

const QString kResources = QStringLiteral(TAVELLO_APP_DIR "/Resources/");
// Compared with QUrl::host(), which is lower case and carries no scheme or port, so the macro has
// to hold the bare name.
const QString kWebHost = QStringLiteral(TAVELLO_WEB_HOST);

} // namespace

class HelpPagesTest : public QObject {
    Q_OBJECT

private slots:
    void pagesLoadAndLinkOnlyToWhatExists_data() {
        QTest::addColumn<QString>("page");
        QTest::newRow("manual") << "html/index.html";
        QTest::newRow("faq") << "html/faq.html";
        QTest::newRow("manual, German") << "html-de/index.html";
        QTest::newRow("faq, German") << "html-de/faq.html";
    }

    void pagesLoadAndLinkOnlyToWhatExists() {
        QFETCH(QString, page);
        const QString path = kResources + page;
        QWebView view;
        // Created before load() so that the signal cannot be missed. The wait ends after 30
        // seconds at the latest, and the signal's argument tells whether the page loaded.
        QSignalSpy finished(&view, &QWebView::loadFinished);
        view.load(QUrl::fromLocalFile(path));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().toBool(), true);

        QWebFrame *frame = view.page()->mainFrame();
        QVERIFY(!frame->toPlainText().trimmed().isEmpty());
        // The placeholder still in the text would mean the page was taken without its host filled
        // in.
        QVERIFY(!frame->toHtml().contains(QLatin1String("@TAVELLO_WEB_HOST@")));
        QCOMPARE(frame->findAllElements(QStringLiteral("script")).count(), 0);

        // Collected rather than failed one by one, so that one run names every bad link of the
        // page.
        QStringList faults;
        int links = 0;
        for (const QWebElement &element :
             frame->findAllElements(QStringLiteral("a[href], link[href], img[src]"))) {
            const QString target = element.hasAttribute(QStringLiteral("href"))
                                       ? element.attribute(QStringLiteral("href"))
                                       : element.attribute(QStringLiteral("src"));
            ++links;
            const QUrl url(target);
            if (url.isRelative()) {
                const QString file = url.path();
                // A link such as "#setup" has an empty path and means the page itself; "faq.html"
                // is looked up in the folder of the page, not in the working directory.
                const QString document =
                    file.isEmpty() ? path : QFileInfo(path).dir().absoluteFilePath(file);
                if (!QFileInfo(document).isFile()) {
                    faults << target + QStringLiteral(": no such file");
                } else if (file.isEmpty() && url.hasFragment() &&
                           frame->findFirstElement("#" + url.fragment()).isNull()) {
                    faults << target + QStringLiteral(": no such element");
                }
            } else if (url.scheme() != QLatin1String("https") || url.host() != kWebHost) {
                faults << target + QStringLiteral(": not https on ") + kWebHost;
            }
        }
        // Without this a page in which the selector finds no link would pass with an empty list of
        // faults.
        QVERIFY(links > 2);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

TAVELLO_ASSETS_TEST_MAIN(HelpPagesTest)
#include "help_pages_test.moc"
