// The two built-in tables of German DVB-T2 channel names, compiled in from
// app/tables/: the logo file of each broadcast name, and the default
// position of a channel in the play list.
#ifndef TAVELLO_APP_CHANNEL_TABLES_H
#define TAVELLO_APP_CHANNEL_TABLES_H

#include <QString>

#include <vector>

struct ChannelLogoRow {
    QString name; // as broadcast, blanks included
    QString file; // below the skin's "ChannelLogo" folder
};

struct ChannelOrderRow {
    int position; // equal to the row's index
    QString name;
};

// The rows in table order.
const std::vector<ChannelLogoRow> &ChannelLogoTable();
const std::vector<ChannelOrderRow> &ChannelOrderTable();

#endif
