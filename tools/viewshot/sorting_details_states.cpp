// Fixture states of the channel sorting page (over the demo band's
// services) and of the event details page.
#include "view_states.h"

#include "scan/channel_detailed_info_view.h"
#include "scan/channel_sorting_view.h"

#include "play_list_entry.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "skin_path.h"

#include "demo_band.h"

#include <QScrollBar>

#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace tavello::demomux;

// Both sizes apply only when the run has no --size, which replaces them.
const QSize kSortingSize(1300, 729);
const QSize kDetailsSize(1914, 602);

// An entry of a channel with the number and name, as the main window makes
// it from the receiver's service list.
PlaylistItemInfo *ShotEntry(uint16_t serviceId, uint16_t lcn, const std::string &name) {
    // The number and the name are each stored twice, in the service record and in the channels
    // item, so a change to one copy must be made in the other too.
    PlaylistItemInfo *entry = NewPlaylistItem();
    entry->pServiceInfo->m_stService = ServiceKey{0x2114, 0x0001, serviceId, 3, 0, 0};
    // At most DVB_NAME_BYTES - 1 bytes are copied and no terminator is written, so the byte after
    // the name stays as NewPlaylistItem left it. A longer name is cut here, while channelsName
    // below gets the whole text.
    std::memcpy(entry->pServiceInfo->m_pbServiceName, name.data(),
                std::min<size_t>(name.size(), DVB_NAME_BYTES - 1));
    entry->pServiceInfo->m_dwLcn = lcn;
    entry->pChannelsItem->lcnData = lcn;
    ReplaceText(entry->pChannelsItem->channelsName, CopyText(name.c_str()));
    return entry;
}

// Releases the entries of the original and custom lists and empties the
// current play list.
void ReleaseSortingStores() {
    PlayListLock lock;
    // The current list holds the same entry pointers as the custom list, so it is only emptied,
    // and first. Releasing content through it as well would free the custom entries twice.
    GetCurrentPlayListDataBase()->ClearNode();
    for (PlayListDataBase *store : {GetOriginalPlayListDataBase(), GetCustomPlayListDataBase()}) {
        // Going from the last index to the first keeps the remaining indexes valid while the list
        // shrinks: with three entries it deletes 2, 1 and 0. An empty list starts at -1 and skips
        // the loop.
        for (int i = store->GetCount() - 1; i >= 0; --i) {
            store->DeleteNodeAndContent(i);
        }
    }
}

// The stores' entries go with the run.
struct SortingStoresOfTheRun {
    // This runs after main has returned, and so after main has released the KvPlayerManager
    // instance. The release must therefore not come to depend on that manager.
    ~SortingStoresOfTheRun() { ReleaseSortingStores(); }
};

// Fills the original and the custom list (the current play list holds the
// custom list's entries); the entries of the previous state go first.
void FillSortingStores(const std::vector<PlaylistItemInfo *> &original,
                       const std::vector<PlaylistItemInfo *> &custom) {
    // Being a local static, it is built on the first call, so a run that draws no sorting state
    // has nothing to release at exit.
    static SortingStoresOfTheRun run;
    // ReleaseSortingStores takes the play list lock itself, so it is called before the lock below
    // and the two don't nest.
    ReleaseSortingStores();
    PlayListLock lock;
    for (PlaylistItemInfo *entry : original) {
        GetOriginalPlayListDataBase()->AddNode(entry);
    }
    // An entry must not be in both vectors, because the original and the custom list each release
    // their own content. Sharing is allowed only between the custom and the current list.
    for (PlaylistItemInfo *entry : custom) {
        GetCustomPlayListDataBase()->AddNode(entry);
        GetCurrentPlayListDataBase()->AddNode(entry);
    }
}

// The page over the whole picture, as the main window places it beside the
// settings menu, its lists reloaded.
ChannelSortingView *PlaceSortingPage(QWidget *host) {
    // The host becomes the owner, so the page is deleted with it. Passing Qt::Widget to setParent
    // clears window flags, which keeps the page a child inside the host's picture and not a
    // separate window that a grab of the host would leave out.
    auto *page = new ChannelSortingView(host);
    page->setParent(host, Qt::Widget);
    page->setGeometry(host->rect());
    // Callers fill the stores before they place the page, so these reloads come after the entries
    // are there.
    page->ReloadOriginalList();
    page->ReloadCustomList();
    host->show();
    return page;
}

void DemoBandLists(QWidget *host) {
    std::vector<PlaylistItemInfo *> original;
    // Runs parallel to the original list: services[i] is the service behind original[i], in the
    // order of multiplex, PLP and service. It points into the demo band and owns nothing.
    std::vector<const DemoService *> services;
    for (const DemoMultiplex &multiplex : TheDemoBand().multiplexes) {
        for (const DemoPlp &plp : multiplex.plps) {
            for (const DemoService &service : plp.services) {
                services.push_back(&service);
                original.push_back(ShotEntry(service.serviceId, service.lcn, service.name));
            }
        }
    }
    std::vector<PlaylistItemInfo *> custom;
    // Takes the fifth, first, fourth and sixth service, so the custom order differs from the
    // band's. An index past the end is skipped: a band of four services would give only indexes 0
    // and 3. Each pick gets a new entry, since the two lists release their content separately.
    for (size_t index : {4u, 0u, 3u, 5u}) {
        if (index < services.size()) {
            custom.push_back(
                ShotEntry(services[index]->serviceId, services[index]->lcn, services[index]->name));
        }
    }
    FillSortingStores(original, custom);
    ChannelSortingView *page = PlaceSortingPage(host);
    page->CustomListWidget->setCurrentRow(1);
}

void LongLists(QWidget *host) {
    std::vector<PlaylistItemInfo *> original;
    // Service ids run from 0x4000 to 0x41F3 and channel numbers from 1 to 500, so entry i is named
    // "Sender" with the number i + 1.
    for (int i = 0; i < 500; ++i) {
        original.push_back(ShotEntry(static_cast<uint16_t>(0x4000 + i),
                                     static_cast<uint16_t>(i + 1),
                                     "Sender " + std::to_string(i + 1)));
    }
    std::vector<PlaylistItemInfo *> custom;
    // Repeats each seventh channel of the first list with the same id, number and name, but as an
    // entry of its own. The last one, i = 39, has id 0x4111 and number 274, like the entry at
    // index 273 above.
    for (int i = 0; i < 40; ++i) {
        custom.push_back(ShotEntry(static_cast<uint16_t>(0x4000 + i * 7),
                                   static_cast<uint16_t>(i * 7 + 1),
                                   "Sender " + std::to_string(i * 7 + 1)));
    }
    FillSortingStores(original, custom);
    ChannelSortingView *page = PlaceSortingPage(host);
    // Item views lay out their items later, through the event loop. Without this step the scroll
    // bars might still have a maximum of 0, and both lists would stay at the top.
    QCoreApplication::processEvents();
    // The casts give both widgets one common pointer type, which the braced list needs for its
    // element type to be deduced.
    for (QListWidget *list : {static_cast<QListWidget *>(page->OriginalListWidget),
                              static_cast<QListWidget *>(page->CustomListWidget)}) {
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
    }
}

ChannelDetailedInfoView *PlaceDetailsPage(QWidget *host) {
    // Unlike PlaceSortingPage this doesn't show the host. Shoot does so after the build, and a
    // state that needs a finished layout earlier has to show it itself.
    auto *page = new ChannelDetailedInfoView(host);
    page->setParent(host, Qt::Widget);
    page->setGeometry(host->rect());
    return page;
}

const char kExtendedText[] =
    "Kommissarin Lena Brandt ermittelt im Hamburger Hafen: Ein Containerschiff l\u00e4uft "
    "ohne Besatzung ein, an Bord nur ein Logbuch mit r\u00e4tselhaften Eintr\u00e4gen. "
    "W\u00e4hrend die Reederei schweigt, f\u00fchrt die Spur zu einem alten Fall ihres "
    "Vaters. Mit Jan Behrens, Maria Sommer und Tom Weidner.";

} // namespace

// Order matters within a view: without --state the first registered state is drawn, here demo-band
// for the sorting page and now-event for the details page.
void RegisterSortingDetailsStates() {
    RegisterViewState({QStringLiteral("ChannelSortingView"), QStringLiteral("demo-band"),
                       kSortingSize, DemoBandLists});
    RegisterViewState({QStringLiteral("ChannelSortingView"), QStringLiteral("long-lists"),
                       kSortingSize, LongLists});
    RegisterViewState({QStringLiteral("ChannelDetailedInfoView"), QStringLiteral("now-event"),
                       kDetailsSize, [](QWidget *host) {
                           ChannelDetailedInfoView *page = PlaceDetailsPage(host);
                           page->SetChannelLogo(
                               SkinFile(QStringLiteral("ChannelLogo/TavelloTV.png")));
                           page->SetTimeText(QStringLiteral("20:15 - 21:45"));
                           page->SetNameText(QStringLiteral("Hafenkante: Das leere Schiff"));
                           page->SetTypeText(QStringLiteral("movie/drama  news/current affairs"));
                           page->SetDetailText(QString::fromUtf8(kExtendedText));
                           page->ShowWatchButton();
                       }});
    RegisterViewState({QStringLiteral("ChannelDetailedInfoView"),
                       QStringLiteral("search-name-only"), kDetailsSize, [](QWidget *host) {
                           ChannelDetailedInfoView *page = PlaceDetailsPage(host);
                           // The logo setter gets a channel name here and not a picture path as in
                           // the other two states.
                           page->SetChannelLogo(QStringLiteral("Rock'n'Roll HD"));
                           page->SetTimeText(QStringLiteral("23:30 - 00:30"));
                           page->SetNameText(QStringLiteral("Live aus dem Club"));
                           page->SetTypeText(QStringLiteral("music/ballet/dance"));
                           page->SetDetailText(QStringLiteral("Drei Bands, eine Nacht."));
                           page->HideWatchButton();
                       }});
    RegisterViewState({QStringLiteral("ChannelDetailedInfoView"), QStringLiteral("long-text"),
                       kDetailsSize, [](QWidget *host) {
                           ChannelDetailedInfoView *page = PlaceDetailsPage(host);
                           page->SetChannelLogo(
                               SkinFile(QStringLiteral("ChannelLogo/TavelloTV.png")));
                           page->SetTimeText(QStringLiteral("06:00 - 09:00"));
                           page->SetNameText(QStringLiteral("Der lange Morgen"));
                           page->SetTypeText(QStringLiteral("news/current affairs"));
                           QString text;
                           // Eight copies of the text make the detail area long enough to scroll
                           // at the default size.
                           for (int i = 0; i < 8; ++i) {
                               text += QString::fromUtf8(kExtendedText) + QLatin1Char(' ');
                           }
                           page->SetDetailText(text);
                           page->ShowWatchButton();
                           // The scroll range is known only after the page has been shown and laid
                           // out, so both happen here, before maximum() is read. Shoot's own
                           // show() afterwards changes nothing.
                           host->show();
                           QCoreApplication::processEvents();
                           QScrollBar *bar = page->scrollArea->verticalScrollBar();
                           bar->setValue(bar->maximum() / 2);
                       }});
}
