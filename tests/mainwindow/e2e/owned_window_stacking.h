// The stacking a window manager keeps for a program's windows, for the
// scenarios' X screen when it has none (the harness leaves it out when a
// window manager runs): a window goes on top when it is
// shown, and the main window stays below the windows it owns (the overlays
// are windows of their own, transient for it) whatever raises or lowers
// them. Without it the X server keeps the order in which the native windows
// were made, and a raise of the main window would hide its overlays.
#ifndef TAVELLO_TESTS_MAINWINDOW_E2E_OWNED_WINDOW_STACKING_H
#define TAVELLO_TESTS_MAINWINDOW_E2E_OWNED_WINDOW_STACKING_H

#include <QObject>

class QWidget;

namespace tavello::test {

class OwnedWindowStacking : public QObject {
public:
    // Watches every window of the application from now on.
    explicit OwnedWindowStacking(QWidget &owner);
    ~OwnedWindowStacking() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void KeepOwnerBelow();

    QWidget &owner_;
    bool restacking_ = false;
};

} // namespace tavello::test

#endif
