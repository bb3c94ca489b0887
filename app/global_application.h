// The program's application object. Besides being the application, it
// shows every mouse-button release to the registered drag list before any
// widget gets it.
#ifndef TAVELLO_APP_GLOBAL_APPLICATION_H
#define TAVELLO_APP_GLOBAL_APPLICATION_H

#include <QApplication>
#include <QPointer>

class DragOutList;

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
