// Display records (ChannelsItem) of the list cases, made and freed on the
// receiver heap as the stores make them.
#ifndef TAVELLO_TESTS_WIDGETS_LIST_CASES_DISPLAY_RECORDS_H
#define TAVELLO_TESTS_WIDGETS_LIST_CASES_DISPLAY_RECORDS_H

#include "play_list_entry.h"

#include <memory>

struct RecordTexts {
    const char *logo = nullptr; // logo file name, null for none
    const char *name = "Das Erste HD";
    const char *event = "Tagesschau";
    const char *start = "20:00";
    const char *end = "20:15";
    int progress = 40;
};

struct RecordRelease {
    void operator()(ChannelsItem *record) const { FreeChannelsItem(record); }
};
using Record = std::unique_ptr<ChannelsItem, RecordRelease>;

// A record with the texts (null stays null), every number set and the
// times of a 15-minute event.
Record MakeRecord(const RecordTexts &texts = {});

// A logo file that the skin has.
extern const char kSkinLogo[];

#endif
