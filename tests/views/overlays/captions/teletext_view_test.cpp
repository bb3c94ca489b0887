// The teletext view on the real caption module: the page buttons and the
// page field against the module's current page, the transparency list and
// display modes, Exit, the stored display mode on show, and a page the
// module draws from teletext packets, read back from the shown picture.
#include "caption_fixture.h"
#include "caption_pictures.h"

#include "overlays/captions/kv_teletext_draw_pixmap.h"
#include "overlays/captions/kv_teletext_view.h"
#include "overlays/captions/kv_teletext_viewport.h"

#include "global_application.h"
#include "kv_controller.h"
#include "offscreen_screen_leak.h"
#include "player_fixture.h"
#include "settings.h"
#include "teletext_page_text.h"
#include "teletext_streams.h"
#include "teletext_view_oracle.h"

#include "play/caption/teletext.h"
#include "play/caption_glue.h"
#include "play/caption_osd_callbacks.h"
#include "streamkit/teletext_builder.h"

#include <QSignalSpy>
#include <QTest>

using namespace tavello::test;
namespace ttx = tavello::streamkit::teletext;
namespace page_text = tavello::test::teletext;

namespace {

constexpr int kWaitMs = 10000;

TeletextEntry TeletextStream() {
    TeletextEntry entry{};
    entry.es.kind = ES_KIND_TELETEXT;
    entry.es.streamType = 0x06;
    return entry;
}

// Page 1xx of magazine 1 with its rows, as one PES packet.
tavello::streamkit::Bytes PagePes(uint8_t page,
                                  std::initializer_list<std::pair<uint8_t, std::string>> rows) {
    ttx::HeaderFields header = ttx::HeaderOf(1, page);
    header.text = "Tavello Text    12:00:00";
    std::vector<tavello::streamkit::Bytes> units{ttx::HeaderUnit(header)};
    for (const auto &[row, text] : rows) {
        units.push_back(ttx::RowUnit(1, row, text));
    }
    return ttx::TeletextPes(units);
}

void Feed(const tavello::streamkit::Bytes &pes) {
    QCOMPARE(
        tavello::caption::teletext::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size())), 0);
}

std::u16string Row(const page_text::PageText &text, size_t row) {
    return page_text::RowString(text[row]);
}

} // namespace

class TeletextViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        fixture_.Init();
        StartCaptionGlue();
    }
    void cleanup() {
        ST_StopTeletext();
        if (QSettings *settings = Settings::settings()) {
            settings->remove(QStringLiteral("TeleTextSetting"));
        }
    }

    // A number outside 100-899, or none, goes to the nearer end.
    void pageField_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<uint>("page");
        QTest::newRow("5") << "5"
                           << "100" << 100u;
        QTest::newRow("950") << "950"
                             << "899" << 899u;
        QTest::newRow("abc") << "abc"
                             << "100" << 100u;
        QTest::newRow("250") << "250"
                             << "250" << 250u;
    }
    void pageField() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(uint, page);
        KvTeletextView view;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.pageEdit->setFocus();
        view.pageEdit->selectAll();
        QTest::keyClicks(view.pageEdit, typed);
        QTest::keyClick(view.pageEdit, Qt::Key_Return);
        QCOMPARE(view.pageEdit->text(), shown);
        QCOMPARE(ST_TeletextGetPage(), page);
    }

    // Three digits are selected at once, so the next digit starts anew; the
    // previous and next buttons keep the ends.
    void fieldSelectionAndEnds() {
        KvTeletextView view;
        view.pageEdit->clear();
        QTest::keyClicks(view.pageEdit, QStringLiteral("123"));
        QCOMPARE(view.pageEdit->selectedText(), QStringLiteral("123"));
        QTest::keyClicks(view.pageEdit, QStringLiteral("4"));
        QCOMPARE(view.pageEdit->text(), QStringLiteral("4"));
        view.pageEdit->setText(QStringLiteral("100"));
        view.prevBt->click();
        QCOMPARE(view.pageEdit->text(), QStringLiteral("100"));
        view.pageEdit->setText(QStringLiteral("899"));
        view.nextBt->click();
        QCOMPARE(view.pageEdit->text(), QStringLiteral("899"));
    }

    void transparencyList_data() {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("alpha");
        QTest::newRow("25%") << 1 << 191;
        QTest::newRow("50%") << 2 << 127;
        QTest::newRow("75%") << 3 << 63;
        QTest::newRow("100%") << 4 << 0;
    }
    void transparencyList() {
        QFETCH(int, item);
        QFETCH(int, alpha);
        KvTeletextView view;
        view.AlphaComboBox->setCurrentIndex(item);
        QCOMPARE(view.TeleTextViewPort->Alpha(), alpha);
    }

    // What a screen that cannot blend keeps of the page, at each step of
    // the list in both modes: the whole page while the fill is at least
    // half opaque, else the boxes of its text (a white word and, in a blue
    // box, a black one), never nothing, and not the empty rest of the page.
    void solidPartAtEveryStep_data() {
        QTest::addColumn<int>("alpha");
        QTest::addColumn<int>("mode");
        for (int mode : {1, 2}) {
            for (int alpha : {255, 191, 127, 63, 1}) {
                QTest::addRow("mode %d, alpha %d", mode, alpha) << alpha << mode;
            }
        }
    }
    void solidPartAtEveryStep() {
        QFETCH(int, alpha);
        QFETCH(int, mode);
        // The page as the page worker renders it: in mode 1 every pixel
        // takes the alpha, in mode 2 the letters are opaque.
        QImage page(492, 500, QImage::Format_ARGB32);
        page.fill(qRgba(0, 0, 0, alpha));
        const QRect white(60, 44, 40, 12);
        const QRect blueBox(200, 100, 120, 20);
        const QRect blackWord(230, 104, 50, 12);
        const int letterAlpha = mode == 2 ? 255 : alpha;
        for (int y = white.top(); y <= white.bottom(); ++y) {
            for (int x = white.left(); x <= white.right(); x += 3) {
                page.setPixel(x, y, qRgba(255, 255, 255, letterAlpha));
            }
        }
        for (int y = blueBox.top(); y <= blueBox.bottom(); ++y) {
            for (int x = blueBox.left(); x <= blueBox.right(); ++x) {
                const bool letter = blackWord.contains(x, y) && x % 3 == 0;
                page.setPixel(x, y, letter ? qRgba(0, 0, 0, letterAlpha) : qRgba(0, 0, 255, alpha));
            }
        }
        KvTeletextViewport viewport;
        viewport.resize(984, 1000);
        viewport.show();
        viewport.SetAlpha(alpha);
        viewport.DrawPixmapDone(page);
        const QRegion solid = viewport.SolidPart();
        const auto shown = [](const QRect &onPage) {
            return QRect(onPage.topLeft() * 2, onPage.size() * 2);
        };
        if (alpha >= 128) {
            QCOMPARE(solid, QRegion(viewport.rect()));
            return;
        }
        QVERIFY2((QRegion(shown(white)) - solid).isEmpty(), "the white word's box");
        QVERIFY2((QRegion(shown(blueBox)) - solid).isEmpty(), "the blue box with its black word");
        QVERIFY2(!solid.intersects(shown(QRect(60, 300, 300, 100))), "the empty rows");
    }

    // The modes set alpha, mode and list; the list later changes only the
    // alpha. The stored choice applies on show; without keys nothing
    // changes, and both keys make Transparent win.
    void displayModes() {
        KvTeletextView view;
        view.TransparentActionSlot();
        QCOMPARE(view.TeleTextViewPort->Alpha(), 0);
        QCOMPARE(view.AlphaComboBox->currentIndex(), 4);
        view.FullScreenActionSlot();
        QCOMPARE(view.TeleTextViewPort->Alpha(), 255);
        QCOMPARE(view.AlphaComboBox->currentIndex(), 0);

        view.TransparentActionSlot();
        view.pageEdit->setText(QStringLiteral("555"));
        view.show();
        QCOMPARE(view.TeleTextViewPort->Alpha(), 0);
        QCOMPARE(view.pageEdit->text(), QStringLiteral("100"));
        view.hide();

        QSettings *settings = Settings::settings();
        QVERIFY(settings != nullptr);
        settings->setValue(QStringLiteral("TeleTextSetting/FullScreenChecked"), true);
        view.show();
        QCOMPARE(view.TeleTextViewPort->Alpha(), 255);
        view.hide();
        settings->setValue(QStringLiteral("TeleTextSetting/TransParentChecked"), true);
        view.show();
        QCOMPARE(view.TeleTextViewPort->Alpha(), 0);
        QCOMPARE(view.AlphaComboBox->currentIndex(), 4);
    }

    // Exit stops teletext and asks to be hidden after the delay; the next
    // bitmap fetches the palette again.
    void exitAfterTheDelay() {
        KvTeletextView view;
        TeletextPage page;
        view.DrawBitmapSlot(0, 0, &page.bitmap);
        QVERIFY(view.IsPaletteFetched());
        view.SetExitDelay(50);
        QSignalSpy exit(&view, &KvTeletextView::ExitBtClickedSig);
        view.TeletextBt->click();
        QCOMPARE(exit.count(), 0);
        QVERIFY(!view.IsPaletteFetched());
        QVERIFY(exit.wait(kWaitMs));
        QCOMPARE(exit.count(), 1);
        view.DrawBitmapSlot(0, 0, &page.bitmap);
        QVERIFY(view.IsPaletteFetched());
    }

    // The caption module draws page 100 through a real controller; in
    // Transparent mode the opaque pixels of the shown page are its
    // characters. The next-page button moves the module to page 101.
    void pageDrawnByTheCaptionModule() {
        KvController controller;
        ST_SetDrawBitmapCallback(&controller, KvController::DrawBitmapCallback);
        KvTeletextView view;
        view.SetController(&controller);
        connect(&controller, &KvController::DrawBitmapSig, &view, &KvTeletextView::DrawBitmapSlot);
        view.resize(911, 584);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.TransparentActionSlot();
        QSignalSpy painted(view.TeleTextViewPort, &KvTeletextViewport::PagePainted);
        QCOMPARE(ST_StartTeletext(TeletextStream()), 0);
        Feed(PagePes(0x00, {{1, "Tavello Text"},
                            {5, "Nachrichten ................ 101"},
                            {6, "Wetter ..................... 102"},
                            {23, "Index"}}));
        page_text::PageText text{};
        const bool drawn = QTest::qWaitFor(
            [&] {
                text = page_text::ReadPageText(
                    ForegroundPlanes(view.TeleTextViewPort->PagePicture().toImage()));
                return Row(text, 23).find(u"Index") != std::u16string::npos;
            },
            kWaitMs);
        QVERIFY2(drawn, page_text::Utf8(Row(text, 0)).c_str());
        QVERIFY(Row(text, 1).find(u"Tavello Text") != std::u16string::npos);
        QVERIFY(Row(text, 5).find(u"Nachrichten ................ 101") != std::u16string::npos);
        QVERIFY(Row(text, 6).find(u"Wetter ..................... 102") != std::u16string::npos);

        view.nextBt->click();
        QCOMPARE(view.pageEdit->text(), QStringLiteral("101"));
        QCOMPARE(ST_TeletextGetPage(), 101u);
        ST_SetDrawBitmapCallback(nullptr, nullptr);
    }

    // Page 100 of a real capture, decoded by the caption module and shown
    // in Transparent mode, reads as the libzvbi oracle's page.
    void capturePageAsTheOracleReadsIt() {
        constexpr uint16_t kPid = 0x42C;
        const std::string capture = page_text::CapturePath("tsduck-test/input/test-012.ts");
        if (capture.empty()) {
            QSKIP("test capture not found under " TAVELLO_TESTDATA);
        }
        if (!page_text::HasTeletextOracle()) {
            QSKIP("ffmpeg with the libzvbi teletext decoder is not installed");
        }
        page_text::OracleRun oracle = page_text::RunTeletextOracle(capture, kPid, "100");
        QVERIFY2(oracle.ran, oracle.error.c_str());
        QVERIFY(!oracle.pages[100].empty());
        const page_text::OraclePage &expected = oracle.pages[100].back();

        KvController controller;
        ST_SetDrawBitmapCallback(&controller, KvController::DrawBitmapCallback);
        KvTeletextView view;
        view.SetController(&controller);
        connect(&controller, &KvController::DrawBitmapSig, &view, &KvTeletextView::DrawBitmapSlot);
        view.resize(911, 584);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.TransparentActionSlot();
        TeletextEntry entry = TeletextStream();
        entry.es.pid = kPid;
        QCOMPARE(ST_StartTeletext(entry), 0);
        for (const tavello::streamkit::Bytes &pes : page_text::PesPacketsOf(capture, kPid)) {
            tavello::caption::teletext::DecodePesNow(pes.data(), static_cast<uint32_t>(pes.size()));
        }
        const bool same = WaitForOraclePage(view, kPid, 100, expected, kWaitMs);
        QVERIFY(same);
        ST_SetDrawBitmapCallback(nullptr, nullptr);
    }

    // The closed settings store: show only resets the field.
    void showWithoutSettings() {
        KvTeletextView view;
        view.TransparentActionSlot();
        Settings::close();
        view.show();
        QCOMPARE(view.TeleTextViewPort->Alpha(), 0);
        QCOMPARE(view.pageEdit->text(), QStringLiteral("100"));
    }

private:
    PlayerFixture fixture_;
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    TeletextViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "teletext_view_test.moc"
