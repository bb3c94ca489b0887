// The demo band's channels and guide with the whole receiver against the
// virtual stick, as the live view scenarios need them: the band scanned,
// the play-list stores filled from the scanned list as the list rebuild
// fills them, each multiplex and PLP visited until the guide database holds
// the week of each of its services, and a pass of the guide refresh thread
// over the current play list. The waits pump the event loop.
#ifndef TAVELLO_TESTS_SUPPORT_LIVE_GUIDE_LIVE_BAND_GUIDE_H
#define TAVELLO_TESTS_SUPPORT_LIVE_GUIDE_LIVE_BAND_GUIDE_H

#include "live_receiver.h"

#include "demo_band.h"
#include "programmes.h"

#include "si/dvb_service.h"

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::test {

// The automatic scan of the band up to its final record; false on time-out.
bool ScanDemoBand(LiveReceiver &live);

// Fills the original and the current play list from the receiver's service
// list, in channel-number order: each entry with a copy of the service
// record and a display record holding the number, the name and the logo
// name. Takes PlayListMutex.
void FillPlayListsFromServiceList();
// Releases the entries of every store. Takes PlayListMutex.
void ReleasePlayLists();

// When the band in the folder made its tables (the time of its stick.json):
// its guide starts at that day's local midnight.
int64_t DemoBandMadeUtc(const std::string &folder);

// The key of a demo service as the scan lists it.
ServiceKey DemoServiceKey(const std::string &name);

// Switches to the first service of every PLP in turn, as the channel list
// does, and waits on each until the schedule table holds as many rows for
// each of the PLP's services as it has programmes; false, with what was
// missing in *problem, on time-out.
bool StoreEveryWeek(int64_t bandUtc, std::string *problem);

// One pass of the guide refresh thread over the current play list, the
// thread stopped afterwards; false on time-out.
bool RefreshDisplayRecords();

// The programmes of the service (by name) whose local start falls on the
// local date, in order, on the guide's seconds.
struct DayProgramme {
    int64_t start;
    int64_t end;
    QString title;
};
std::vector<DayProgramme> ProgrammesOnDate(int64_t bandUtc, const std::string &service, int year,
                                           int month, int day);

// Writes the PLP's stream of the band made at bandUtc into the file, with
// the service's schedule made of the programmes given: the sections that
// differ from the band's carry the next version. False, with the reason in
// *error, when the encoded stream cannot be read or the stream not made.
bool WritePlpStreamWithSchedule(const std::string &path, int64_t bandUtc,
                                const demomux::DemoMultiplex &mux, const demomux::DemoPlp &plp,
                                const demomux::DemoService &service,
                                const std::vector<demomux::Programme> &programmes,
                                std::string *error);

// The local date of the receiver's clock, days from today on.
struct GuideDate {
    int year = 0;
    int month = 0;
    int day = 0;
};
GuideDate ReceiverDate(int daysFromToday = 0);

} // namespace tavello::test

#endif
