// Catches the web links that the views would open in the user's browser:
// while it lives, https links reach it instead of the desktop services.
#ifndef TAVELLO_TESTS_SUPPORT_STATUS_SCREENS_URL_CATCHER_H
#define TAVELLO_TESTS_SUPPORT_STATUS_SCREENS_URL_CATCHER_H

#include <QList>
#include <QObject>
#include <QUrl>

namespace tavello::test {

class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher();
    ~UrlCatcher() override;

    QList<QUrl> urls;

public slots:
    void Open(const QUrl &url);
};

} // namespace tavello::test

#endif
