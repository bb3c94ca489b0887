// The pages of the full-window screens (the start screen and the status
// layer) are switched by hiding everything below every page and showing
// everything below the page of the new mode.
#ifndef TAVELLO_VIEWS_PAGE_CONTENTS_H
#define TAVELLO_VIEWS_PAGE_CONTENTS_H

class QWidget;

// Every widget below the page, found at any depth; the page itself stays.
void HidePageContents(QWidget *page);
void ShowPageContents(QWidget *page);

#endif
