// The logo-or-name rule of the overlays' labels: a channel's logo text
// (ChannelLogoText) is a path into the skin folder, shown as the picture it
// names, or a channel name, shown as plain text.
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_CHANNEL_LOGO_LABEL_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_CHANNEL_LOGO_LABEL_H

#include <QString>

class QLabel;

// A text that holds SkinMarker() puts the picture loaded from it on the
// label, centred and not scaled (a missing or unreadable file gives an
// empty picture and no text); any other text replaces the label's content
// as text. The label shows texts as plain text, never as markup.
void ShowChannelLogo(QLabel *label, const QString &logoText);

#endif
