// Fixture states of the media information panel with its language popups,
// the teletext view and the subtitle overlay. The panel's event lines come
// from present/following sections written through the receiver's guide;
// the teletext pages are drawn by the receiver's caption module from the
// demo band's teletext packets, through a controller as the main window
// connects it.
#include "view_states.h"

#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_teletext_viewport.h"
#include "overlays/captions/kv_up_media_view.h"
#include "overlays/captions/sub_title_language_view.h"
#include "overlays/player/media_info_view.h"

#include "caption_planes.h"
#include "kv_controller.h"
#include "play_list_entry.h"
#include "play_list_mutex.h"
#include "subtitle_region_bitmap.h"

#include "demo_band.h"
#include "local_time.h"
#include "streamkit/eit_builder.h"
#include "teletext_pages.h"

#include "ciresource/dt_clock.h"
#include "play/caption/teletext.h"
#include "play/caption_glue.h"
#include "play/caption_osd_callbacks.h"
#include "play/pes.h"
#include "runtime/apptimer.h"
#include "runtime/sm.h"
#include "si/epg_ingest.h"
#include "si/epg_query.h"
#include "si/epg_time.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QRadioButton>
#include <QThread>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace tavello::demomux;

// Tuesday 5 March 2024, 20:10 UTC.
constexpr int64_t kShotUtc = 1709669400;
// These three ids go into the written sections, the query that waits for them and the panel's
// entry. They have to agree in all three places, or the wait runs to its limit and the entry names
// a service without events.
constexpr uint16_t kNetworkId = 0x2125;
constexpr uint16_t kTsId = 0x0421;
constexpr uint16_t kServiceId = 0x0311;
constexpr int kSettleMs = 3000;

// Waits (real time) until done or the limit, handling events.
template <typename Done> bool Settle(Done done) {
    QElapsedTimer timer;
    timer.start();
    // The limit is looked at only between rounds, so a wait can run slightly past it. The short
    // sleep keeps the loop from spinning when no events are pending and leaves time to other
    // threads.
    while (!done() && timer.elapsed() < kSettleMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    // Asked once more, so that a condition met during the last round still counts as success.
    return done();
}

// Handles events for ms.
void Pause(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// Passing Qt::Widget drops the window flags a view may have set for itself, so it becomes a plain
// child drawn inside the host instead of a window of its own. The styled background attribute lets
// a custom widget paint the background from its style sheet. The view appears once it, or its
// host, is shown.
template <typename View> View *Place(QWidget *host, View *view, int x, int y) {
    view->setParent(host, Qt::Widget);
    view->setAttribute(Qt::WA_StyledBackground);
    view->move(x, y);
    return view;
}

tavello::streamkit::Bytes Joined(std::initializer_list<tavello::streamkit::Bytes> parts) {
    tavello::streamkit::Bytes joined;
    for (const tavello::streamkit::Bytes &part : parts) {
        joined.insert(joined.end(), part.begin(), part.end());
    }
    return joined;
}

// The receiver's guide with the present and the following event of one
// service, the clock at kShotUtc; the present event's start in guide
// seconds.
int64_t StartPanelGuide() {
    int32_t y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    EPG_SecondsToDate(kShotUtc, &y, &mo, &d, &h, &mi, &s);
    const DT_SystemTime_t time{
        static_cast<uint16_t>(y), static_cast<uint16_t>(mo), 0,
        static_cast<uint16_t>(d), static_cast<uint16_t>(h),  static_cast<uint16_t>(mi),
        static_cast<uint16_t>(s)};
    // Each panel state comes through here, so the start-up calls and the clock are repeated when
    // several states are built in one process; only the sections below are written once.
    SM_Init();
    EPG_Init();
    dt_set_utc_time(&time);
    // The guide states' local time, which the guide waits for.
    dt_set_local_time_offset(static_cast<int16_t>(LocalClockAt(kShotUtc).offsetMinutes), 1);
    int32_t offset = 0;
    uint8_t valid = 0;
    // The offset is read back from the guide, so the start returned below follows the value the
    // guide itself holds.
    EPG_GetLocalTimeOffset(&offset, &valid);
    static bool written = false;
    // The present event starts 1200 seconds before the shot, at 19:50 UTC, and lasts 3600 seconds,
    // so at 20:10 a third of it has passed. The following event takes over at 20:50 for 45
    // minutes.
    const int64_t presentUtc = kShotUtc - 1200;
    if (!written) {
        written = true;
        using namespace tavello::streamkit;
        const EitService service{kServiceId, kTsId, kNetworkId};
        // 0x4E is the DVB table of present and following events for the actual transport stream;
        // the present event goes in section 0 and the following one in section 1, with 1 as the
        // last section in both. The German text is in single-byte characters, and its literals are
        // split after some escapes because a following b or c would be read as one more hex digit.
        const Bytes present = EitSectionOf(
            0x4E, service, 1,
            {EitEvent{1, presentUtc, 3600,
                      Joined({ShortEventDescriptor("deu", "Abendjournal", ""),
                              ExtendedEventDescriptor(
                                  0, 0, "deu",
                                  "Berichte aus der Region, das Wetter und ein Gespr\xE4"
                                  "ch "
                                  "mit der B\xFCrgermeisterin \xFC"
                                  "ber die neue Br\xFC"
                                  "cke."),
                              ContentDescriptor({{0x20, 0}, {0x70, 0}})})}},
            0, 1);
        const Bytes following = EitSectionOf(
            0x4E, service, 1,
            {EitEvent{2, presentUtc + 3600, 2700, ShortEventDescriptor("deu", "Sp\xE4tfilm", "")}},
            1, 1);
        EPG_ProcessEitTable(0, present.data(), static_cast<uint32_t>(present.size()));
        EPG_ProcessEitTable(0, following.data(), static_cast<uint32_t>(following.size()));
    }
    return presentUtc + offset;
}

// Whether the guide holds the service's present/following rows yet.
bool GuideHasEvents() {
    // The pairs below keep bare pointers into these three texts, so the texts are named variables
    // that live until the query is done, not temporaries.
    const QByteArray on = QByteArray::number(kNetworkId);
    const QByteArray ts = QByteArray::number(kTsId);
    const QByteArray sid = QByteArray::number(kServiceId);
    DB_FieldPair pairs[] = {{"original_network_id", on.constData(), 0},
                            {"tansport_stream_id", ts.constData(), 0},
                            {"service_id", sid.constData(), 0}};
    EPG_QueryCondition condition{EPG_CONDITION_PAIRS, 0, 3, pairs};
    const EPG_EventQuery query{0, EPG_RESULT_SHORT_EVENT, 0, &condition};
    EPG_OutputEvent output{};
    EPG_QueryEvents(&query, &output);
    // Present and following come from separate sections, so one row may be there before the other;
    // only two rows count as ready. The block count is tested first because an empty result has no
    // block to look into. The answer is worked out before the result is freed.
    const bool both = output.m_dwBlockCount > 0 && output.m_pstBlocks[0].m_dwRowCount >= 2;
    EPG_FreeOutputEvent(&output);
    return both;
}

// The entry of the panel's service, released with the host.
class PanelEntry : public QObject {
public:
    // The host becomes the QObject parent, so deleting the host deletes this object and, through
    // the destructor, the entry. The caller can therefore drop its pointer while the panel goes on
    // using the entry.
    PanelEntry(QWidget *host, int64_t presentStart) : QObject(host), entry_(NewPlaylistItem()) {
        entry_->pServiceInfo->m_stService.m_dwNetId = kNetworkId;
        entry_->pServiceInfo->m_stService.m_dwTsId = kTsId;
        entry_->pServiceInfo->m_stService.m_dwServiceId = kServiceId;
        ChannelsItem *record = entry_->pChannelsItem;
        ReplaceText(record->channelsName, CopyText("Tavello Eins HD"));
        ReplaceText(record->eventName, CopyText("Abendjournal"));
        ReplaceText(record->startTimeChr, CopyText("--:--"));
        ReplaceText(record->endTimeChr, CopyText("--:--"));
        // The time texts above are placeholders; these numbers carry the real times. The length
        // repeats the 3600 seconds of the present event in the guide, and the start is in guide
        // seconds, not UTC.
        record->startTime = presentStart;
        record->endTime = presentStart + 3600;
        record->duration = 3600;
    }
    ~PanelEntry() override { FreePlaylistItem(entry_); }
    PlaylistItemInfo *Get() { return entry_; }

private:
    PlaylistItemInfo *entry_;
};

// The demo service's streams: German and English sound, teletext with a
// German subtitle page, German DVB subtitles.
MoreInfo_t DemoStreams() {
    MoreInfo_t list{};
    const EsInfo entries[] = {{ES_KIND_AUDIO, 8, 0x101, 0x04, 0},
                              {ES_KIND_AUDIO, 1, 0x102, 0x04, 0},
                              {ES_KIND_TELETEXT, 0, 0x120, 0x06, 0},
                              {ES_KIND_TELETEXT_SUBTITLE, 8, 0x120, 0x06, 0},
                              {ES_KIND_DVB_SUBTITLE, 8, 0x130, 0x06, 0}};
    for (const EsInfo &entry : entries) {
        // The count is both the next free slot and the number of entries; it starts at 0 through
        // the empty initializer and ends at 5.
        list.items[list.count++] = entry;
    }
    return list;
}

MediaInfoView *ShowPanel(QWidget *host) {
    const int64_t presentStart = StartPanelGuide();
    // The rows may reach the guide only after the section calls have returned, so the panel is
    // filled after this wait and not straight away. When the limit passes first, the state is
    // built with whatever the guide holds.
    Settle(GuideHasEvents);
    auto *entry = new PanelEntry(host, presentStart);
    auto *panel = Place(host, new MediaInfoView(host), 460, 0);
    // On a 1920 wide host the panel gets 1440 pixels; starting at 460 it leaves 20 free on the
    // right, the same gap that the move below leaves at the bottom.
    panel->resize(host->width() - 480, panel->height());
    panel->move(460, host->height() - panel->height() - 20);
    panel->SetPreferredAudioLanguage(1);
    panel->SetPreferredSubtitleLanguage(2);
    MoreInfo_t streams = DemoStreams();
    panel->CallBackMoreEsInfoSlot(&streams);
    // The lock is taken last, so that of the work in this function only the reading of the entry
    // happens under it.
    PlayListLock lock;
    panel->SetChannelInfo(entry->Get());
    return panel;
}

// The popup as the panel places it, inside the host.
void OpenPopup(QWidget *host, MediaInfoView *panel, SubTitleLanguageView *popup, QWidget *button) {
    // The host is shown and its events are handled first, so that the layouts have placed the
    // button before its position is read below.
    host->show();
    QCoreApplication::processEvents();
    popup->setParent(host, Qt::Widget);
    popup->setAttribute(Qt::WA_StyledBackground);
    popup->show();
    // The size is settled before the move, because both the centring and the height above the
    // panel depend on it.
    popup->adjustSize();
    const QPoint at = button->mapTo(panel->infoWidget, QPoint(0, 0));
    // The button's position is relative to infoWidget, so the offsets of infoWidget and of the
    // panel are added to reach host coordinates; this holds while infoWidget is a direct child of
    // the panel. The popup is centred on the button: with a 40 wide button and a 120 wide popup
    // the term is -40, and the popup starts 40 pixels to its left. Its lower edge lies one
    // progress bar height below the top of the panel.
    popup->move(panel->x() + panel->infoWidget->x() + at.x() +
                    (button->width() - popup->width()) / 2,
                panel->y() + panel->progressBar->height() - popup->height());
}

void RegisterPanelStates() {
    RegisterViewState({QStringLiteral("MediaInfoView"), QStringLiteral("present-next-genre"),
                       QSize(1920, 1080), [](QWidget *host) { ShowPanel(host); }});
    RegisterViewState({QStringLiteral("MediaInfoView"), QStringLiteral("subtitle-popup-open"),
                       QSize(1920, 1080), [](QWidget *host) {
                           MediaInfoView *panel = ShowPanel(host);
                           OpenPopup(host, panel, panel->SubtitlePopup(), panel->SubtitleBt);
                       }});
    RegisterViewState({QStringLiteral("MediaInfoView"), QStringLiteral("audio-popup-open"),
                       QSize(1920, 1080), [](QWidget *host) {
                           MediaInfoView *panel = ShowPanel(host);
                           OpenPopup(host, panel, panel->AudioPopup(), panel->audioBt);
                       }});
    RegisterViewState({QStringLiteral("SubTitleLanguageView"),
                       QStringLiteral("three-rows-hidden-one"), QSize(300, 260), [](QWidget *host) {
                           // This state needs neither guide nor panel; the popup stands alone, 20
                           // pixels inside a small host.
                           auto *popup = Place(host, new SubTitleLanguageView(host), 20, 20);
                           popup->SetTitle(QStringLiteral("Subtitle Options:"));
                           popup->AddLanguage(QStringLiteral("EN(TXT)"), false, false);
                           popup->AddLanguage(QStringLiteral("NULL"), false, true);
                           popup->AddLanguage(QStringLiteral("DE"), true, false);
                           popup->AddLanguage(QStringLiteral("FR"), false, false);
                           popup->show();
                       }});
}

// Teletext.

// The caption module running, drawing into the controller.
KvController &CaptionController() {
    // Built once, on the first call, and kept for the rest of the process: the caption module
    // holds the bare pointer as its drawing context, so the controller must not go away with a
    // host. The callback is set before the reference is handed out, so no caller can start
    // teletext without a place to draw.
    static KvController *controller = [] {
        SM_Init();
        TIMER_Init();
        PES_Init();
        ST_Init();
        auto *made = new KvController;
        ST_SetDrawBitmapCallback(made, KvController::DrawBitmapCallback);
        return made;
    }();
    return *controller;
}

// Returns the first service of the band that has captions, or else the very first service, which
// requires the first multiplex and its first PLP not to be empty. The result is a reference into
// the band, not a copy.
const DemoService &CaptionService() {
    for (const DemoMultiplex &multiplex : TheDemoBand().multiplexes) {
        for (const DemoPlp &plp : multiplex.plps) {
            for (const DemoService &service : plp.services) {
                if (service.captions) {
                    return service;
                }
            }
        }
    }
    return TheDemoBand().multiplexes.front().plps.front().services.front();
}

void ShowTeletext(QWidget *host, bool transparent) {
    KvController &controller = CaptionController();
    auto *view = Place(host, new KvTeletextView(host), 0, 0);
    view->resize(host->size());
    view->SetController(&controller);
    // The controller outlives the hosts. With the view as receiver, Qt removes the connection when
    // the view is deleted, so pages drawn for a later state do not reach it.
    QObject::connect(&controller, &KvController::DrawBitmapSig, view,
                     &KvTeletextView::DrawBitmapSlot);
    if (transparent) {
        view->TransparentActionSlot();
    } else {
        view->FullScreenActionSlot();
    }
    host->show();
    view->show();
    view->ResetPageEdit();
    QCoreApplication::processEvents();
    bool painted = false;
    QObject::connect(view->TeleTextViewPort, &KvTeletextViewport::PagePainted, view,
                     [&painted] { painted = true; });
    TeletextEntry entry{};
    entry.es.kind = ES_KIND_TELETEXT;
    entry.es.streamType = 0x06;
    // Teletext is started before the first packet is decoded and stopped only after the pages have
    // gone quiet, so all the decoding and drawing waited for here falls between the two calls.
    ST_StartTeletext(entry);
    const std::vector<Insertion> packets =
        TeletextOf(CaptionService(), LocalClockAt(kShotUtc), {AudioPes{0, 0}}, 1000000);
    for (const Insertion &packet : packets) {
        // Insertions without PES data have nothing for the decoder. The others go to it directly
        // from this thread, in the order of the list.
        if (!packet.pes.empty()) {
            tavello::caption::teletext::DecodePesNow(packet.pes.data(),
                                                     static_cast<uint32_t>(packet.pes.size()));
        }
    }
    // The rows arrive block by block: settle once no page came for a while.
    Settle([&painted] { return painted; });
    // Each round clears the flag and handles events for 30 ms. Ten rounds in a row without a page,
    // about 300 ms, end the loop; a page in the ninth round sets the count back to 0, so a page
    // still being filled is not cut off.
    for (int quiet = 0; quiet < 10;) {
        painted = false;
        Pause(30);
        quiet = painted ? 0 : quiet + 1;
    }
    ST_StopTeletext();
}

// Subtitles.

// A subtitle line as the caption module encodes it: white text on a black
// box.
QImage SubtitleLine(const QString &text) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the line equally large whatever the screen's resolution setting,
    // which a size in points would not.
    font.setPixelSize(44);
    const QFontMetrics metrics(font);
    // The extra 24 and 12 pixels become a margin of 12 at each side and 6 above and below, since
    // the text is centred in the picture.
    QImage line(metrics.horizontalAdvance(text) + 24, metrics.height() + 12, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so the whole picture is filled before drawing. The alpha
    // of 200 lets some of the background through the box.
    line.fill(QColor(0, 0, 0, 200));
    QPainter painter(&line);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(line.rect(), Qt::AlignCenter, text);
    return line;
}

void DrawEncoded(KvUpMediaView *overlay, const QImage &picture, int x, int y) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    auto *array = new uint8_t[size_t(bytes.size())];
    std::memcpy(array, bytes.constData(), size_t(bytes.size()));
    // This call passes encoded bytes with their length, while ShowRegionPage passes a bitmap
    // record. The first two numbers are the size of the plane that x and y refer to.
    overlay->DrawBitmapSlot(1920, 1080, static_cast<unsigned short>(x),
                            static_cast<unsigned short>(y), bytes.size(), array);
}

KvUpMediaView *PlaceOverlay(QWidget *host) {
    auto *overlay = new KvUpMediaView(host);
    overlay->setParent(host, Qt::Widget);
    // The overlay covers the whole host. Both subtitle states use a 1920 x 1080 host, the same
    // size as the plane given with each bitmap.
    overlay->setGeometry(host->rect());
    overlay->show();
    return overlay;
}

// A region of 8-bit pixels kept with the host.
struct RegionPage : QObject {
    explicit RegionPage(QObject *owner) : QObject(owner) {}
    // Both planes hold one byte per pixel and start at zero, so a pixel that is never written
    // stays outside the mask. The region points into these vectors, so they must not be resized
    // once the pointers are set.
    std::vector<uint8_t> index = std::vector<uint8_t>(CaptionPlanes::kSubtitlePlaneBytes);
    std::vector<uint8_t> mask = std::vector<uint8_t>(CaptionPlanes::kSubtitlePlaneBytes);
    SubtitleRegionBitmap region{};
};

void ShowRegionPage(QWidget *host) {
    KvUpMediaView *overlay = PlaceOverlay(host);
    auto *page = new RegionPage(host);
    constexpr int kW = 1920;
    const QRect box(560, 880, 800, 120);
    // The stripe lies 40 pixels inside the box at the left and right and 30 at the top and bottom,
    // which leaves a frame of the box colour around it.
    const QRect stripe(600, 910, 720, 60);
    // Entries 16 to 23: a ramp from blue to green inside the stripe.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        // QRect's right() and bottom() name the last pixel inside, here 1359 and 999, hence the <=
        // in both loops.
        for (int x = box.left(); x <= box.right(); ++x) {
            // The offset counts from the start of the full plane, not of the box: the first pixel,
            // at 560, 880, is 880 * 1920 + 560 = 1690160.
            const size_t p = size_t(y) * kW + size_t(x);
            page->mask[p] = 1;
            // Each ramp entry covers 720 / 8 = 90 columns: x = 600 gives 16, x = 690 gives 17, and
            // the last column, 1319, gives 719 * 8 / 720 = 7 and so 23. The rest of the box uses
            // entry 200.
            page->index[p] =
                stripe.contains(x, y)
                    ? static_cast<uint8_t>(16 + (x - stripe.left()) * 8 / stripe.width())
                    : 200;
        }
    }
    for (int k = 0; k < 8; ++k) {
        // The bytes are red, green, blue and alpha. The first entry is 0, 0, 255 and the last 0,
        // 224, 31, both opaque.
        const uint8_t entry[4] = {0, static_cast<uint8_t>(k * 32),
                                  static_cast<uint8_t>(255 - k * 32), 255};
        std::memcpy(page->region.clut[16 + k], entry, 4);
    }
    // Black with an alpha of 160, so the box around the stripe only darkens what lies behind it.
    const uint8_t shade[4] = {0, 0, 0, 160};
    std::memcpy(page->region.clut[200], shade, 4);
    page->region.bitmap.header = CAPTION_BITMAP_HEADER;
    page->region.bitmap.kind = kBitmapKindSubtitleRegion;
    // The position repeats the box's corner although the planes cover the full picture; it has to
    // agree with the corner passed to the slot below.
    page->region.bitmap.x = static_cast<uint32_t>(box.left());
    page->region.bitmap.y = static_cast<uint32_t>(box.top());
    page->region.bitmap.depth = 8;
    page->region.bitmap.last = 1;
    page->region.bitmap.pixels = page->index.data();
    page->region.bitmap.mask = page->mask.data();
    overlay->DrawBitmapSlot(1920, 1080, static_cast<unsigned short>(box.left()),
                            static_cast<unsigned short>(box.top()), &page->region.bitmap);
    // The overlay may make its picture after the slot has returned, so the state waits until there
    // is one and then handles the events still pending, such as the repaint.
    Settle([overlay] { return !overlay->OverlayPicture().isNull(); });
    QCoreApplication::processEvents();
}

void RegisterSubtitleStates() {
    RegisterViewState({QStringLiteral("KvUpMediaView"), QStringLiteral("two-frames"),
                       QSize(1920, 1080), [](QWidget *host) {
                           KvUpMediaView *overlay = PlaceOverlay(host);
                           const QImage first =
                               SubtitleLine(QStringLiteral("Guten Abend aus dem Studio."));
                           const QImage second =
                               SubtitleLine(QStringLiteral("Hier sind die Nachrichten."));
                           // Each line is centred by its own width: a 700 wide picture starts at
                           // 610. The two are 80 rows apart, and no events are handled here
                           // between the two calls.
                           DrawEncoded(overlay, first, (1920 - first.width()) / 2, 860);
                           DrawEncoded(overlay, second, (1920 - second.width()) / 2, 940);
                           QCoreApplication::processEvents();
                       }});
    RegisterViewState({QStringLiteral("KvUpMediaView"), QStringLiteral("region-page"),
                       QSize(1920, 1080), ShowRegionPage});
}

} // namespace

// The entry point for the fixtures here. Each registration names a view and a state, gives the
// host's size and passes the function that fills such a host; the two teletext states differ only
// in the display mode they ask for.
void RegisterCaptionStates() {
    RegisterPanelStates();
    RegisterViewState({QStringLiteral("KvTeletextView"), QStringLiteral("page-100-fullscreen"),
                       QSize(1280, 720), [](QWidget *host) { ShowTeletext(host, false); }});
    RegisterViewState({QStringLiteral("KvTeletextView"), QStringLiteral("page-100-transparent"),
                       QSize(1280, 720), [](QWidget *host) { ShowTeletext(host, true); }});
    RegisterSubtitleStates();
}
