// Stands in for the user's browser while it lives: the URLs handed to
// QDesktopServices::openUrl for http and https, in order. No browser starts.
#ifndef TAVELLO_TESTS_VIEWS_SETTINGS_BROWSER_RECORDER_H
#define TAVELLO_TESTS_VIEWS_SETTINGS_BROWSER_RECORDER_H

#include <QList>
#include <QObject>
#include <QUrl>

class BrowserRecorder : public QObject {
    Q_OBJECT

public:
    BrowserRecorder();
    ~BrowserRecorder() override;

    QList<QUrl> urls;

public slots:
    void Open(const QUrl &url);
};

#endif
