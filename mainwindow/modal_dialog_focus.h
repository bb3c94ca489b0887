// The keyboard while window-modal dialogs stand over one another (the
// module's enquiry over its menu page, both over the main window).
//
// Qt's X11 platform, when a window blocked by a window-modal dialog gains or
// loses the X focus, hands the focus on to the top window that the blocked
// window and the dialog share, not to the dialog: for two dialogs of the
// main window that is the main window, blocked too. A window manager asked
// to focus a window focuses the first modal window it finds among that
// window's transients, which need not be the top one. Either way the
// keyboard can end on a window that takes no input while the dialog on top
// waits for an answer, and what the user types is lost.
#ifndef TAVELLO_MAINWINDOW_MODAL_DIALOG_FOCUS_H
#define TAVELLO_MAINWINDOW_MODAL_DIALOG_FOCUS_H

#include <QObject>

class QWidget;
class QWindow;

// Makes the hidden dialog, a window of its own, transient for the modal
// window it is about to be shown over (the top one of its owner's), or for
// its owner when none is shown: the windows then form one chain, and the
// focus of any of them leads to the dialog.
void PlaceOverTopModalWindow(QWidget &dialog);

// Gives the keyboard back to the top modal window whenever a window it
// blocks becomes the application's focus window.
class ModalFocusKeeper : public QObject {
public:
    explicit ModalFocusKeeper(QObject &parent);

private:
    void FocusWindowChanged(QWindow *focus);
    void HandBack();

    bool handBackQueued_ = false;
};

#endif
