// Counts the events of one type that objects receive, through an event
// filter that lets every event through.
#ifndef TAVELLO_TESTS_SUPPORT_EVENT_COUNTER_H
#define TAVELLO_TESTS_SUPPORT_EVENT_COUNTER_H

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace tavello::test {

class EventCounter : public QObject {
public:
    explicit EventCounter(QEvent::Type type) : type_(type) {}

    // Counts the object's events from now on.
    void Watch(QObject *object) { object->installEventFilter(this); }

    // Counts those of the widget and of every widget below it now.
    void WatchTree(QWidget *top) {
        Watch(top);
        for (QWidget *child : top->findChildren<QWidget *>()) {
            Watch(child);
        }
    }

    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == type_) {
            ++count;
        }
        return false;
    }

private:
    QEvent::Type type_;
};

} // namespace tavello::test

#endif
