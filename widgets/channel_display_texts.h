// What the list widgets show of a display record (ChannelsItem): the logo
// text, the present event's title, the time range and the progress. The
// callers hold PlayListMutex while they read a stored entry's record; the
// texts are read once here and only QStrings are kept.
#ifndef TAVELLO_WIDGETS_CHANNEL_DISPLAY_TEXTS_H
#define TAVELLO_WIDGETS_CHANNEL_DISPLAY_TEXTS_H

#include <QString>

struct ChannelsItem;

// The logo files that stand for "no logo of its own": the play list and the
// guide use the first, the programme search the second.
extern const char kDefaultListLogo[];   // "DefaultLogo.svg.png"
extern const char kDefaultSearchLogo[]; // "DefaultLogo.png"

// The path of the record's logo below the skin's "ChannelLogo" folder, or
// of defaultFile when it names none, in native form; a path that names a
// default logo ("DefaultLogo" in it) gives the channel name instead. A path
// holds SkinMarker(), a channel name does not. The logo file name is UTF-8.
QString ChannelLogoText(const ChannelsItem *record, const QString &defaultFile);

// start + " - " + end when both are non-empty, else empty (UTF-8 texts).
QString TimeRangeText(const char *start, const char *end);

// The row texts of a record that change while it is shown.
struct ChannelEventTexts {
    QString title; // the present event's name, from DVB text
    QString time;  // TimeRangeText of the start and end time texts
    int progress = 0;
};
ChannelEventTexts ReadChannelEventTexts(const ChannelsItem &record);

#endif
