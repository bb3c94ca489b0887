// What the two help views (FAQ and support, manual) share: the set-up of
// their web view and the local document of a display language.
#ifndef TAVELLO_VIEWS_SETTINGS_HELP_PAGE_H
#define TAVELLO_VIEWS_SETTINGS_HELP_PAGE_H

#include <QString>
#include <QUrl>

class KvWebpage;
class QWebView;
class QWidget;

// A frameless dialog window whose web view shows page and opens no context
// menu.
void SetUpHelpPage(QWidget *view, QWebView *webView, KvWebpage *page);

// The document fileName of the help folder of language: "html" for
// English (1), "html-de" for any other value; a file URL.
QUrl HelpDocumentUrl(const QString &fileName, int language);

#endif
