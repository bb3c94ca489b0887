// The demo band's channels and guide with the whole receiver against the
// virtual stick, as the live view scenarios need them: the band scanned,
// the play-list stores filled from the scanned list as the list rebuild
// fills them, each multiplex and PLP visited until the guide database holds
// the week of each of its services, and a pass of the guide refresh thread
// over the current play list. The waits pump the event loop.
#ifndef TAVELLO_TESTS_SUPPORT_LIVE_GUIDE_LIVE_BAND_GUIDE_H
#define TAVELLO_TESTS_SUPPORT_LIVE_GUIDE_LIVE_BAND_GUIDE_H

#include "live_receiver.h"
#include "picture_marks.h"
#include "player_fixture.h"

#include "demo_band.h"
#include "programmes.h"

#include "play_list_entry.h"

#include "si/dvb_service.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavello::test {

// The receiver, started as the program starts it, against the stick that
// plays the band, with what the views need around it: the player's folders
// (set up first, so that the receiver's data folder, which holds the guide
// database, stays the test's own), the English texts and the skin's style
// sheets, the play-list stores and the view list items. Start then plugs the
// stick, scans the band, fills the play lists, stores every week and lets
// the guide refresh thread make its pass.
class LiveBandGuide {
public:
    LiveBandGuide() = default;
    // Ends the receiver, then releases the play lists and the folders.
    ~LiveBandGuide();
    LiveBandGuide(const LiveBandGuide &) = delete;
    LiveBandGuide &operator=(const LiveBandGuide &) = delete;

    // False, with what failed in *problem.
    bool Start(const vstick::VirtualStickConfig &stick, const std::string &bandFolder,
               std::string *problem);
    // Start on the band of the live view scenarios (LiveViewBand).
    bool StartOnViewBand(std::string *problem);
    // The first steps of Start for a stick that plays something else than
    // the band: the receiver with the views' surroundings (its time the
    // computer's), the stick plugged in. False, with what failed in
    // *problem.
    bool StartReceiver(const vstick::VirtualStickConfig &stick, std::string *problem);

    LiveReceiver &Live() { return *m_live; }
    KvController &Controller() { return m_live->Controller(); }
    PlayerFixture &Player() { return *m_player; }
    // When the band made its tables.
    int64_t BandUtc() const { return m_bandUtc; }

private:
    std::unique_ptr<os::ScopedTestClock> m_clock;
    std::unique_ptr<PlayerFixture> m_player;
    std::unique_ptr<LiveReceiver> m_live;
    int64_t m_bandUtc = 0;
};

// The widget's picture once the posted events ran; saved as <name>.png into
// the folder that the environment variable names, when it is set and the
// name is not empty.
QImage LiveShot(QWidget &widget, const char *folderVariable, const QString &name);

// Hands the window to the play-control task as the video window, as the
// main window does once its video widget exists.
bool PostVideoWindow(WId window);

// Waits until a grab of the video widget shows the picture with its marks
// (a line and a few dots move over the demo pictures, so that one grab may
// cover a mark for a while); what the last grab did not show as it should,
// empty once one showed the picture.
std::vector<std::string> WaitForPicture(QWidget &video, const PictureMarks &marks);

// "HH:MM" of guide seconds.
QString ClockOf(int64_t seconds);

// The automatic scan of the band up to its final record; false on time-out.
bool ScanDemoBand(LiveReceiver &live);

// A play-list entry of a scanned service as the list rebuild makes it: a
// copy of the service record and a display record with the channel number,
// the name and the logo name.
PlaylistItemInfo *PlayListEntryOf(const dvb_service_t &service);

// Fills the original and the current play list from the receiver's service
// list, in channel-number order: each entry with a copy of the service
// record and a display record holding the number, the name and the logo
// name. Takes PlayListMutex.
void FillPlayListsFromServiceList();
// Releases the entries of every store. Takes PlayListMutex.
void ReleasePlayLists();

// When the band in the folder made its tables (the time of its stick.json,
// set by MakeDemoBand): its guide starts at that day's local midnight.
int64_t DemoBandMadeUtc(const std::string &folder);

// The key of a demo service as the scan lists it.
ServiceKey DemoServiceKey(const std::string &name);

// Switches to the service (by name), as the channel list does, and waits
// until the schedule table holds as many rows for each service of its PLP
// as it has programmes; false, with what was missing in *problem, on
// time-out.
bool StoreWeekOf(int64_t bandUtc, const std::string &service, std::string *problem);
// StoreWeekOf the first service of every PLP in turn.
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
