// The five tables of one kind of guide events: present/following or
// schedule. Writes, deletes and look-ups go through the same set in the same
// order.
#ifndef TAVELLO_SI_EPG_TABLES_H
#define TAVELLO_SI_EPG_TABLES_H

#include "si/epg_ingest.h"
#include "stick/db/db_schema.h"

#include <array>

namespace tavello::epg {

enum GuideKind {
    kPresentFollowing = EPG_CHANGE_PRESENT_FOLLOWING,
    kSchedule = EPG_CHANGE_SCHEDULE
};

struct EventTables {
    const char *event;
    const char *shortEvent;
    const char *extendedEvent;
    const char *content;
    const char *component;

    std::array<const char *, 5> inOrder() const {
        return {event, shortEvent, extendedEvent, content, component};
    }
};

inline const EventTables *eventTablesOf(int kind) {
    static const EventTables presentFollowing{DB_TABLE_PF_EVENT, DB_TABLE_PF_SHORT_EVENT,
                                              DB_TABLE_PF_EXTENDED_EVENT, DB_TABLE_PF_CONTENT,
                                              DB_TABLE_PF_COMPONENT};
    static const EventTables schedule{DB_TABLE_SCH_EVENT, DB_TABLE_SCH_SHORT_EVENT,
                                      DB_TABLE_SCH_EXTENDED_EVENT, DB_TABLE_SCH_CONTENT,
                                      DB_TABLE_SCH_COMPONENT};
    switch (kind) {
    case kPresentFollowing:
        return &presentFollowing;
    case kSchedule:
        return &schedule;
    default:
        return nullptr;
    }
}

} // namespace tavello::epg

#endif
