// The media panel, the teletext view and the subtitle overlay with the real
// receiver, started as the program starts it, against the virtual stick
// playing the demo band. The test stands in for the main window: after the
// scan it fills the play lists, visits every multiplex so that the guide
// holds the present and next events, hands a video view's window to the
// play-control task, switches to Tavello Eins HD and connects the
// controller's stream list and caption signals to the views. The commands
// the views send go on to the real play task and are recorded on the way.
// Screenshots go to the folder in TAVELLO_CAPTION_SHOTS when it is set.
#include "demo_guide_week.h"
#include "live_band_guide.h"
#include "live_view_band.h"

#include "call_recorder.h"
#include "caption_pictures.h"
#include "teletext_page_text.h"

#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_teletext_viewport.h"
#include "overlays/captions/kv_up_media_view.h"
#include "overlays/captions/sub_title_language_view.h"
#include "overlays/player/media_info_view.h"
#include "overlays/player/video_render_view.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"

#include "play/caption_glue.h"
#include "play/es_info.h"
#include "play/play.h"
#include "si/epg_time.h"
#include "si/zapper.h"

#include "subtitle_sets.h"

#include <QDir>
#include <QPainter>
#include <QRadioButton>
#include <QTest>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace tavello::test {
CallRecorder &SentPlayCommands();
} // namespace tavello::test

namespace {

using namespace tavello::test;
namespace demomux = tavello::demomux;
namespace page_text = tavello::test::teletext;

constexpr int kWaitMs = 120000;

void Save(const QImage &picture, const QString &name) {
    const QString folder = qEnvironmentVariable("TAVELLO_CAPTION_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        picture.save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
    }
}

// The view's picture with a translucent window's grab painted over it at
// its place (no compositor on the virtual X server).
QImage Composed(QWidget &video, QWidget &over) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QImage picture = video.grab().toImage();
    QPainter painter(&picture);
    painter.drawImage(over.mapToGlobal(QPoint(0, 0)) - video.mapToGlobal(QPoint(0, 0)),
                      over.grab().toImage());
    return picture;
}

QStringList Rows(const SubTitleLanguageView &popup) {
    QStringList rows;
    for (int i = 0; i < popup.Count(); ++i) {
        const QRadioButton *button = popup.LanguageButton(i);
        if (!button->isHidden()) {
            rows << button->text() + (button->isChecked() ? QStringLiteral("*") : QString());
        }
    }
    return rows;
}

uint32_t KindOf(const RecordedCall &call) {
    uint32_t kind = 0;
    if (call.data.size() >= sizeof(EsInfo)) {
        std::memcpy(&kind, call.data.data(), sizeof(kind));
    }
    return kind;
}

std::u16string Row(const page_text::PageText &text, size_t row) {
    return page_text::RowString(text[row]);
}

// Whether a row of the page starts with the words and ends with the page.
bool HasRow(const page_text::PageText &text, const std::u16string &words,
            const std::u16string &page) {
    for (size_t row = 0; row < text.size(); ++row) {
        std::u16string line = Row(text, row);
        while (!line.empty() && line.back() == u' ') {
            line.pop_back();
        }
        const size_t at = line.find(words);
        if (at != std::u16string::npos && line.size() >= page.size() &&
            line.compare(line.size() - page.size(), page.size(), page) == 0) {
            return true;
        }
    }
    return false;
}

// Whether a pixel of the picture is opaque (every second row and column).
bool Opaque(const QImage &picture) {
    for (int y = 0; y < picture.height(); y += 2) {
        for (int x = 0; x < picture.width(); x += 2) {
            if (qAlpha(picture.pixel(x, y)) == 255) {
                return true;
            }
        }
    }
    return false;
}

// The pixels of the picture that show something outside every caption box
// of the layout.
int PixelsOutsideTheBoxes(const QImage &picture, const demomux::SubtitleLayout &layout) {
    int outside = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) == 0) {
                continue;
            }
            const bool inside =
                std::any_of(layout.boxes.begin(), layout.boxes.end(), [&](const auto &box) {
                    return QRect(box.x, box.y, box.width, box.height).contains(x, y);
                });
            outside += inside ? 0 : 1;
        }
    }
    return outside;
}

const demomux::DemoService &DemoServiceNamed(const std::string &name) {
    for (const demomux::DemoMultiplex &mux : demomux::TheDemoBand().multiplexes) {
        for (const demomux::DemoPlp &plp : mux.plps) {
            for (const demomux::DemoService &service : plp.services) {
                if (service.name == name) {
                    return service;
                }
            }
        }
    }
    throw std::invalid_argument("no demo service " + name);
}

// The programme of the service that the band's present/following tables
// name as present, with its end in guide seconds, and the one they name as
// following: the titles of both, empty when the band's moment has none.
struct BandPresent {
    int64_t end = 0;
    QStringList titles;
};

BandPresent BandPresentOf(int64_t bandUtc, const std::string &service) {
    const std::vector<demomux::Programme> programmes =
        demomux::ProgrammesOf(DemoServiceNamed(service), demomux::LocalClockAt(bandUtc));
    for (size_t i = 0; i + 1 < programmes.size(); ++i) {
        const demomux::Programme &present = programmes[i];
        if (present.startUtc <= bandUtc && bandUtc < present.startUtc + present.durationSeconds) {
            return {GuideEndOf(present, bandUtc),
                    {QString::fromStdString(present.title),
                     QString::fromStdString(programmes[i + 1].title)}};
        }
    }
    return {};
}

} // namespace

class CaptionsLiveTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LiveBandGuide> m_band;
    std::unique_ptr<VideoRenderView> m_video;
    std::unique_ptr<MediaInfoView> m_media;
    // The last stream list the controller reported.
    MoreInfo_t m_streams{};

    KvController &Controller() { return m_band->Live().Controller(); }

private slots:
    void initTestCase() {
        TAVELLO_LIVE_VIEW_SKIP_WITHOUT_ENCODER();
        std::string error;
        m_band = std::make_unique<LiveBandGuide>();
        QVERIFY2(m_band->StartOnViewBand(&error), error.c_str());

        m_video = std::make_unique<VideoRenderView>();
        m_video->setStyleSheet(QStringLiteral("background-color: black;"));
        m_video->setAttribute(Qt::WA_StyledBackground);
        m_video->setGeometry(0, 0, 1280, 720);
        m_video->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_video.get()));
        QVERIFY(PostVideoWindow(m_video->winId()));
        m_media = std::make_unique<MediaInfoView>();
        m_media->SetPreferredAudioLanguage(1);
        connect(&Controller(), &KvController::BackMoreEsInfoSig, m_media.get(),
                &MediaInfoView::CallBackMoreEsInfoSlot);
        connect(&Controller(), &KvController::BackMoreEsInfoSig, m_media.get(),
                [this](MoreInfo_t *info) { m_streams = *info; });
        const ServiceKey eins = DemoServiceKey("Tavello Eins HD");
        ZAPPER_SendMsg(ZAPPER_CMD_SWITCH_AND_DECODE, &eins, sizeof(eins));
        const std::vector<std::string> problems = WaitForPicture(*m_video, Testsrc2Marks());
        QVERIFY2(problems.empty(), problems.empty() ? "" : problems.front().c_str());
    }

    // The stream list of Eins HD: teletext and subtitles offered, both
    // sound tracks, the German one checked by the preference without a
    // command; the present and next programmes from the guide.
    void streamListAndEvents() {
        MediaInfoView &media = *m_media;
        QVERIFY(QTest::qWaitFor(
            [&] { return media.TeleteTextBt->isEnabled() && media.SubtitleBt->isEnabled(); },
            kWaitMs));
        QCOMPARE(Rows(*media.AudioPopup()),
                 (QStringList{QStringLiteral("DE*"), QStringLiteral("EN")}));
        QCOMPARE(SentPlayCommands().count(PLAY_CMD_AUDIO_CHANGE), size_t{0});

        // The band's present/following tables name the programme running at
        // the band's moment and the one after it, and never change: they
        // name what runs only until that programme ends. The band's moment
        // leaves the receiver at least four minutes before it ends, and this
        // step comes about half a minute after the band's moment.
        const BandPresent band = BandPresentOf(m_band->BandUtc(), "Tavello Eins HD");
        QVERIFY(!band.titles.isEmpty());
        {
            PlayListLock lock;
            media.SetChannelInfo(GetCurrentPlayListDataBase()->GetItemInfo(0));
        }
        const int64_t now = EPG_GetCurrentTime();
        QVERIFY2(now < band.end,
                 qPrintable(QStringLiteral("the receiver's time is %1 s past the end of the band's "
                                           "present programme: its tables no longer name what runs")
                                .arg(now - band.end)));
        QCOMPARE((QStringList{media.TitleLabel->text(), media.NextTitleLabel->GetText()}),
                 band.titles);
    }

    // The teletext button starts the caption module's teletext; page 100 in
    // Transparent mode shows the demo band's index; the next page is 101.
    void teletextPage100() {
        KvTeletextView view;
        view.SetController(&Controller());
        connect(&Controller(), &KvController::DrawBitmapSig, &view,
                &KvTeletextView::DrawBitmapSlot);
        view.setGeometry(m_video->geometry());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.TransparentActionSlot();
        const size_t started = SentPlayCommands().count(PLAY_CMD_START_TELETEXT);
        QTest::mouseClick(m_media->TeleteTextBt, Qt::LeftButton);
        QCOMPARE(SentPlayCommands().count(PLAY_CMD_START_TELETEXT), started + 1);
        QCOMPARE(KindOf(SentPlayCommands().calls(PLAY_CMD_START_TELETEXT).back()),
                 uint32_t{ES_KIND_TELETEXT});
        page_text::PageText text{};
        const bool shown = QTest::qWaitFor(
            [&] {
                text = page_text::ReadPageText(
                    ForegroundPlanes(view.TeleTextViewPort->PagePicture().toImage()));
                return HasRow(text, u"Untertitel", u"888");
            },
            kWaitMs);
        QVERIFY2(shown, page_text::Utf8(Row(text, 1)).c_str());
        bool title = false;
        for (size_t row = 0; row < text.size(); ++row) {
            title = title || Row(text, row).find(u"Tavello Text") != std::u16string::npos;
        }
        QVERIFY(title);
        QVERIFY(HasRow(text, u"Nachrichten", u"101"));
        QVERIFY(HasRow(text, u"Wetter", u"102"));
        QVERIFY(HasRow(text, u"Sport", u"103"));
        Save(Composed(*m_video, view), QStringLiteral("teletext-100"));

        view.nextBt->click();
        QCOMPARE(view.pageEdit->text(), QStringLiteral("101"));
        QCOMPARE(ST_TeletextGetPage(), 101u);
        QCOMPARE(PLAY_SendMsg(PLAY_CMD_STOP_TELETEXT, nullptr, 0), 1);
    }

    // The DVB subtitle row sends command 5; the overlay composes the
    // caption module's pictures and, after the page time-out's box, shows
    // nothing.
    void dvbSubtitles() {
        // The one slot that takes the pictures over is the overlay's, as in
        // the program: the recorder's, which frees them too, goes.
        QVERIFY(QObject::disconnect(&Controller(), &KvController::DrawSubtitleBmp,
                                    &m_band->Live().Recorder(), nullptr));
        KvUpMediaView overlay;
        overlay.SetController(&Controller());
        connect(&Controller(), &KvController::DrawSubtitleBmp, &overlay,
                QOverload<unsigned short, unsigned short, unsigned short, unsigned short, long long,
                          void *>::of(&KvUpMediaView::DrawBitmapSlot),
                Qt::DirectConnection);
        connect(&Controller(), &KvController::DrawSubtitleBitmap, &overlay,
                QOverload<unsigned short, unsigned short, unsigned short, unsigned short,
                          Bitmap_T *>::of(&KvUpMediaView::DrawBitmapSlot),
                Qt::DirectConnection);
        connect(&Controller(), &KvController::TransparentBoxSig, &overlay,
                &KvUpMediaView::DrawTransparentBox, Qt::DirectConnection);
        overlay.setGeometry(m_video->geometry());
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        overlay.ShowSubtitle();

        // The popup's rows are the subtitle entries of the list, in order.
        int row = -1;
        for (int i = 0, subtitles = 0; i < std::min<int>(m_streams.count, PLAY_MAX_ES); ++i) {
            const uint32_t kind = m_streams.items[i].kind;
            if (kind == ES_KIND_DVB_SUBTITLE && row < 0) {
                row = subtitles;
            }
            subtitles += kind == ES_KIND_DVB_SUBTITLE || kind == ES_KIND_TELETEXT_SUBTITLE ? 1 : 0;
        }
        QVERIFY(row >= 0);
        SubTitleLanguageView &popup = *m_media->SubtitlePopup();
        QVERIFY(popup.Count() > row);
        const size_t sent = SentPlayCommands().count(PLAY_CMD_SET_SUBTITLE);
        popup.LanguageButton(row)->click();
        QCOMPARE(SentPlayCommands().count(PLAY_CMD_SET_SUBTITLE), sent + 1);
        QCOMPARE(KindOf(SentPlayCommands().calls(PLAY_CMD_SET_SUBTITLE).back()),
                 uint32_t{ES_KIND_DVB_SUBTITLE});
        // Right after the overlay took the first transparent box that came
        // once it showed a picture, as long as the overlay is there to look
        // at (the state outlives the overlay for a call still on its way).
        struct Look {
            std::mutex mutex;
            KvUpMediaView *overlay = nullptr;
            bool shown = false;
            bool judged = false;
            bool empty = false;
        };
        const auto look = std::make_shared<Look>();
        look->overlay = &overlay;
        connect(
            &Controller(), &KvController::TransparentBoxSig, &overlay,
            [look](Rect_T *) {
                std::lock_guard<std::mutex> lock(look->mutex);
                if (look->overlay != nullptr && look->shown && !look->judged) {
                    // The paint draws nothing while the overlay is not visible.
                    look->judged = true;
                    look->empty =
                        look->overlay->FrameCount() == 0 && !look->overlay->IsSubtitleVisible();
                }
            },
            Qt::DirectConnection);
        const auto judged = [look] {
            std::lock_guard<std::mutex> lock(look->mutex);
            return look->judged;
        };
        // The composed picture covers the display of the service's display
        // sets and shows something only inside their caption boxes.
        QImage composed;
        QVERIFY(QTest::qWaitFor(
            [&] {
                composed = overlay.OverlayPicture();
                return overlay.FrameCount() > 0 && Opaque(composed);
            },
            kWaitMs));
        {
            std::lock_guard<std::mutex> lock(look->mutex);
            look->shown = true;
        }
        const demomux::SubtitleLayout layout =
            demomux::SubtitleLayoutOf(DemoServiceNamed("Tavello Eins HD"));
        QCOMPARE(composed.size(), QSize(layout.displayWidth, layout.displayHeight));
        QCOMPARE(PixelsOutsideTheBoxes(composed, layout), 0);
        Save(Composed(*m_video, overlay), QStringLiteral("subtitles"));
        QVERIFY(QTest::qWaitFor(judged, kWaitMs));
        {
            std::lock_guard<std::mutex> lock(look->mutex);
            QVERIFY2(look->empty, "the transparent box left frames or a visible overlay");
        }
        m_media->CloseSubtitle();
        std::lock_guard<std::mutex> lock(look->mutex);
        look->overlay = nullptr;
    }

    void cleanupTestCase() {
        m_media.reset();
        m_band.reset();
        m_video.reset();
    }
};

TAVELLO_LIVE_VIEW_TEST_MAIN(CaptionsLiveTest)

#include "captions_live_test.moc"
