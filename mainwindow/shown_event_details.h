// What the media information panel's present/next lookup was last made
// from: the service's key, the display texts the panel's header shows, the
// present event the lookup looks for and the language of its genre texts.
// A switch that hands the panel an entry equal in all of these, with no
// news of the guide since, would make the same guide queries for the same
// answers; the window then leaves the panel as it is.
#ifndef TAVELLO_MAINWINDOW_SHOWN_EVENT_DETAILS_H
#define TAVELLO_MAINWINDOW_SHOWN_EVENT_DETAILS_H

#include "play_list_entry.h"

#include <QByteArray>

#include <cstdint>

class ShownEventDetails {
public:
    // True when the panel was filled from an entry equal to this one in
    // what the lookup reads, in the same genre language.
    bool Matches(const PlaylistItemInfo &entry, int language) const;
    // The panel was filled from the entry; an entry without its records is
    // not remembered.
    void Remember(const PlaylistItemInfo &entry, int language);
    // The panel was emptied, or what the guide holds may have changed.
    void Forget();

private:
    struct Inputs {
        uint16_t netId = 0;
        uint16_t tsId = 0;
        uint16_t serviceId = 0;
        QByteArray logo;
        QByteArray name;
        QByteArray event;
        QByteArray start;
        QByteArray end;
        int64_t startTime = 0;
        int language = 0;

        bool operator==(const Inputs &other) const;
    };
    static bool Read(const PlaylistItemInfo &entry, int language, Inputs *inputs);

    bool remembered_ = false;
    Inputs shown_;
};

#endif
