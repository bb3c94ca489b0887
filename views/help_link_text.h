// The rich text of a help link label on the full-window status pages: one
// paragraph with one link whose visible text is underlined in the accent
// green, so that the link keeps its colour whatever style sheet the label
// gets later.
#ifndef TAVELLO_VIEWS_HELP_LINK_TEXT_H
#define TAVELLO_VIEWS_HELP_LINK_TEXT_H

#include <QString>

QString HelpLinkText(const QString &url, const QString &visibleText);

// The link to the service's home page, its domain name as the visible text.
QString HomePageLinkText();

#endif
