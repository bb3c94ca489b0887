// What the search tests share: the process set up as for the TV guide's
// tests, the demo band's week in the guide with a few services of their
// own (a channel of the logo table with quoted and percent titles, a
// service id above 32767, a channel with %, _ and \ in its name and
// titles), and the results in a form to compare.
#ifndef TAVELLO_TESTS_VIEWS_GUIDE_SEARCH_SEARCH_FIXTURE_H
#define TAVELLO_TESTS_VIEWS_GUIDE_SEARCH_SEARCH_FIXTURE_H

#include "demo_guide_week.h"
#include "tv_guide_fixture.h"

#include "guide/search_thread.h"

#include "dvb_text.h"

#include <QList>
#include <QtGlobal>

#include <string>
#include <vector>

namespace tavello::test {

inline constexpr uint16_t kZdfServiceId = 0x2001;
inline constexpr uint16_t kWideServiceId = 40000;
// A channel whose name and titles hold the characters of LIKE patterns.
inline constexpr uint16_t kSignsServiceId = 0x2005;

class SearchTestProcess {
public:
    SearchTestProcess() {
        if (!WriteDemoGuideWeek(kDemoGuideUtc) ||
            !WriteServiceRow(kGuideNetworkId, kGuideTsId, kZdfServiceId, "ZDF HD") ||
            !WriteServiceRow(kGuideNetworkId, kGuideTsId, kWideServiceId, "Kanal 40000") ||
            !WriteServiceRow(kGuideNetworkId, kGuideTsId, 0x2002, "Welle (Internet)") ||
            !WriteServiceRow(kGuideNetworkId, kGuideTsId, 0x2003, "Welle (internet)") ||
            !WriteServiceRow(kGuideNetworkId, kGuideTsId, kSignsServiceId, "Zeichen_Kanal") ||
            !WriteSchedule(kGuideNetworkId, kGuideTsId, kZdfServiceId,
                           {{kDemoGuideUtc + 3600, 1800, "Tom's Diner"},
                            {kDemoGuideUtc + 5400, 1800, "100 Jahre"},
                            {kDemoGuideUtc + 7200, 1800, "100% Musik"}}) ||
            !WriteSchedule(kGuideNetworkId, kGuideTsId, kSignsServiceId,
                           {{kDemoGuideUtc + 20 * 3600, 1800, "50% Rabatt"},
                            {kDemoGuideUtc + 21 * 3600, 1800, "Snake_Case"},
                            {kDemoGuideUtc + 22 * 3600, 1800, "C:\\Pfad"},
                            {kDemoGuideUtc + 23 * 3600, 1800, "Plain"}})) {
            qFatal("the guide did not take the search tests' week");
        }
    }

private:
    GuideTestProcess guide_;
};

// A result as the tests compare it: the channel name, the ids and each
// programme as "title HH:MM - HH:MM".
struct Found {
    std::string channel;
    uint16_t networkId;
    uint16_t tsId;
    uint16_t serviceId;
    std::vector<std::string> programmes;
};

inline std::string ProgrammeText(const std::string &title, const char *start, const char *end) {
    return title + " " + (start ? start : "") + " - " + (end ? end : "");
}

inline std::vector<Found> Summarise(const QList<pSearchListItemInfo_t> &results) {
    std::vector<Found> found;
    for (const pSearchListItemInfo_t result : results) {
        Found one{result->service && result->service->channelsName
                      ? DvbStringToQString(result->service->channelsName).toStdString()
                      : std::string(),
                  result->key.m_dwNetId,
                  result->key.m_dwTsId,
                  result->key.m_dwServiceId,
                  {}};
        if (result->programmes != nullptr) {
            for (const ChannelsItem *programme : *result->programmes) {
                one.programmes.push_back(
                    ProgrammeText(programme->eventName ? programme->eventName : "",
                                  programme->startTimeChr, programme->endTimeChr));
            }
        }
        found.push_back(std::move(one));
    }
    return found;
}

// The demo service of that name.
inline DemoGuideService DemoService(const std::string &name) {
    for (const DemoGuideService &demo : DemoGuideServices(kDemoGuideUtc)) {
        if (demo.service->name == name) {
            return demo;
        }
    }
    qFatal("no demo service %s", name.c_str());
}

inline std::string ClockTextOf(int64_t guideSeconds) {
    char *text = ClockText(guideSeconds);
    const std::string copy = text ? text : "";
    ReleaseText(text);
    return copy;
}

// The programme as a result shows it.
inline std::string ProgrammeText(const demomux::Programme &programme) {
    return programme.title + " " + ClockTextOf(GuideStartOf(programme, kDemoGuideUtc)) + " - " +
           ClockTextOf(GuideEndOf(programme, kDemoGuideUtc));
}

} // namespace tavello::test

#endif
