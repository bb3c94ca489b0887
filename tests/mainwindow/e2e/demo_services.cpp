/*
 * Turns the demo band's multiplex, PLP and service tree into a flat list sorted by channel number,
 * and compares the running player with it. The names and the TV count are derived from that list
 * on every call; nothing is cached. The picture check goes from the play list's current row to a
 * name, from the name to the band's service, and from there to a wait for its marks or for no
 * picture.
 */
#include "demo_services.h"

#include "player_harness.h"

#include "overlays/player/play_list.h"
#include "overlays/player/video_render_view.h"

#include "demo_band.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"

#include <algorithm>

namespace tavello::test {

namespace {

namespace demomux = tavello::demomux;

// Any service that is not 720p HEVC gets marks for 720x576, radio included; the picture check
// never reads a radio service's marks.
PictureMarks MarksOf(const demomux::DemoService &service) {
    return service.video == demomux::Video::Hevc720p ? DemoPatternMarks(service.pattern, 1280, 720)
                                                     : DemoPatternMarks(service.pattern, 720, 576);
}

} // namespace

std::vector<DemoServicePicture> DemoServicePictures() {
    // The channel number is needed only for sorting, so it stays in this local type and out of the
    // result.
    struct Entry {
        uint16_t lcn;
        DemoServicePicture picture;
    };
    std::vector<Entry> entries;
    for (const demomux::DemoMultiplex &mux : demomux::TheDemoBand().multiplexes) {
        for (const demomux::DemoPlp &plp : mux.plps) {
            for (const demomux::DemoService &service : plp.services) {
                entries.push_back({service.lcn,
                                   {QString::fromStdString(service.name), mux.frequencyKhz, plp.id,
                                    service.video != demomux::Video::None, MarksOf(service)}});
            }
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.lcn < b.lcn; });
    std::vector<DemoServicePicture> pictures;
    for (Entry &entry : entries) {
        pictures.push_back(std::move(entry.picture));
    }
    return pictures;
}

QStringList DemoServiceNames() {
    QStringList names;
    for (const DemoServicePicture &service : DemoServicePictures()) {
        names << service.name;
    }
    return names;
}

int DemoTvServiceCount() {
    const auto pictures = DemoServicePictures();
    return static_cast<int>(std::count_if(pictures.begin(), pictures.end(),
                                          [](const DemoServicePicture &s) { return s.video; }));
}

QStringList PlayListNames() {
    auto *panel = PlayerHarness::Window().findChild<PlayList *>();
    QStringList names;
    // Held for the whole loop, since the entries are read through pointers into the list; the
    // names are copied out before it is released.
    PlayListLock lock;
    for (int i = 0; i < panel->GetCount(); ++i) {
        const PlaylistItemInfo *entry = panel->GetItemAt(static_cast<unsigned int>(i));
        const char *name = entry != nullptr && entry->pChannelsItem != nullptr
                               ? entry->pChannelsItem->channelsName
                               : nullptr;
        // A row without a name still adds an empty string, so that an index into the result equals
        // the row in the list widget.
        names << QString::fromUtf8(name != nullptr ? name : "");
    }
    return names;
}

int CurrentPlayListIndex() {
    return PlayerHarness::Window().findChild<PlayList *>()->listWidget->currentRow();
}

std::vector<std::string> WaitForCurrentServicePicture(const QString &shotName, QWidget *view) {
    const int index = CurrentPlayListIndex();
    const QStringList names = PlayListNames();
    // Without a current row, currentRow() is -1, which must not be used as an index.
    if (index < 0 || index >= names.size()) {
        return {"no current service"};
    }
    const auto pictures = DemoServicePictures();
    const auto found =
        std::find_if(pictures.begin(), pictures.end(),
                     [&](const DemoServicePicture &s) { return s.name == names[index]; });
    if (found == pictures.end()) {
        return {"the current service is not one of the band's: " + names[index].toStdString()};
    }
    const DemoServicePicture &service = *found;
    QWidget &shown = view != nullptr ? *view : PlayerHarness::RenderView();
    std::vector<std::string> problems =
        service.video ? PlayerHarness::WaitForPictureIn(shown, service.marks, shotName)
                      : PlayerHarness::WaitForNoPictureIn(shown, shotName);
    // The service's name goes in front only when something failed, as an empty result means
    // success.
    if (!problems.empty()) {
        problems.insert(problems.begin(), service.name.toStdString());
    }
    return problems;
}

QByteArray ProblemText(const std::vector<std::string> &problems) {
    QByteArray text;
    for (const std::string &problem : problems) {
        // The separator comes before each problem but the first: "a" and "b" give "a; b".
        text += (text.isEmpty() ? "" : "; ") + QByteArray::fromStdString(problem);
    }
    return text;
}

} // namespace tavello::test
