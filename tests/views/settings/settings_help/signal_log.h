// Records, in order, every argument-free signal a view declares itself:
// the stand-in for the main window's slots in the settings tests.
#ifndef TAVELLO_TESTS_VIEWS_SETTINGS_SIGNAL_LOG_H
#define TAVELLO_TESTS_VIEWS_SETTINGS_SIGNAL_LOG_H

#include <QObject>
#include <QStringList>

class SignalLog : public QObject {
    Q_OBJECT

public:
    explicit SignalLog(QObject *view);

    // The names of the signals emitted since the last Take, in order; the
    // log is empty afterwards.
    QStringList Take();

private slots:
    void Record();

private:
    QStringList names_;
};

#endif
