// The web page of the help views: a clicked link that leads to the
// service's web site opens in the user's browser (the page stays on its
// document); every other navigation happens inside the help view.
#ifndef TAVELLO_VIEWS_SETTINGS_KV_WEBPAGE_H
#define TAVELLO_VIEWS_SETTINGS_KV_WEBPAGE_H

#include <QString>
#include <QWebPage>

class KvWebpage : public QWebPage {
    Q_OBJECT

public:
    explicit KvWebpage(QObject *parent = nullptr);

    // The text whose presence in a clicked link's whole URL sends the link
    // to the browser: the service's web host without its top-level domain,
    // in lower case ("www.tavello" for "www.tavello.example").
    static QString ServiceHostText();

protected:
    bool acceptNavigationRequest(QWebFrame *frame, const QNetworkRequest &request,
                                 NavigationType type) override;
};

#endif
