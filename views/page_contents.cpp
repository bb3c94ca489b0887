/*
 * Hides or shows each widget below a page individually, overriding the visibility it had before.
 */
#include "page_contents.h"

#include <QWidget>

void HidePageContents(QWidget *page) {
    for (QWidget *child : page->findChildren<QWidget *>()) {
        child->hide();
    }
}

void ShowPageContents(QWidget *page) {
    for (QWidget *child : page->findChildren<QWidget *>()) {
        child->show();
    }
}
