// The program's application object. Besides being the application, it
// shows every mouse-button release to the registered drag list before any
// widget gets it.
#ifndef TAVELLO_APP_GLOBAL_APPLICATION_H
#define TAVELLO_APP_GLOBAL_APPLICATION_H

#include <QApplication>
#include <QPointer>

class DragOutList;

// See docs/decisions/0023-qt-event-dispatcher.md.
// Makes the next application object run its event loops on Qt's own event
// dispatcher instead of GLib's. GLib's dispatcher wakes its loop with a
// write to an event file for every event posted, and a page of tiles that
// is shown posts thousands; Qt's wakes it once until the loop runs. The
// player needs nothing of the GLib main loop (it opens no native dialogs).
// The choice is the environment variable QT_NO_GLIB, which Qt also reads
// for each thread it starts later; one that is already set is left alone.
// GlobalApplication calls it; a program that makes a plain QApplication
// calls it first.
void UseQtEventDispatcher();

class GlobalApplication : public QApplication {
    Q_OBJECT

public:
    // Qt takes the options it knows out of argc and argv.
    GlobalApplication(int &argc, char **argv);
    ~GlobalApplication() override;

    // The application object made by the constructor.
    static GlobalApplication *instance();

    // Registers the list (a QObject that implements DragOutList), replacing
    // any earlier one; a list that is destroyed drops out by itself.
    void SetDragList(QObject *list);

    bool notify(QObject *receiver, QEvent *event) override;

private:
    QPointer<QObject> dragList_;
};

#endif
