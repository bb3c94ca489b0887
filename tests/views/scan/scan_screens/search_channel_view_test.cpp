// The channel-search chooser on a virtual X server: its own paint (the
// dark body and the shadow strip from the skin's picture, by pixels of a
// grab) and its two choices, checked exclusively with a signal on every
// click.
#include "scan/search_channel_view.h"

#include "shell_test_main.h"
#include "skin_path.h"
#include "status_screens_fixture.h"

#include <QSignalSpy>

#include <memory>

namespace {

bool Close(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) <= 2 && qAbs(qGreen(a) - qGreen(b)) <= 2 &&
           qAbs(qBlue(a) - qBlue(b)) <= 2;
}

} // namespace

class SearchChannelViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() { fixture_ = std::make_unique<tavello::test::StatusLayerFixture>(); }
    void cleanup() { fixture_.reset(); }

    void paint_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("700") << 700;
        QTest::newRow("1046") << 1046;
    }
    void paint() {
        QFETCH(int, height);
        SearchChannelView chooser;
        chooser.setFixedHeight(height);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QCOMPARE(chooser.size(), QSize(297, height));
        // The panel is translucent: it is drawn into a picture with alpha,
        // as the window system composes it over the video. (Without a
        // compositing manager, as on the test's screen, the panel's shape
        // leaves the strip out, and rendering keeps to the shape: the
        // painting is looked at without it.)
        chooser.clearMask();
        QImage shot(chooser.size(), QImage::Format_ARGB32);
        shot.fill(Qt::transparent);
        chooser.render(&shot);
        const QRgb body = QColor(QStringLiteral("#18253d")).rgb();
        const int bodyWidth = 297 - SearchChannelView::kShadowWidth;
        QCOMPARE(bodyWidth, 280);
        // The body is plain: no button or title is painted at these points.
        for (const QPoint &point : {QPoint(0, 0), QPoint(bodyWidth - 1, 0), QPoint(5, height / 2),
                                    QPoint(0, height - 1), QPoint(bodyWidth - 1, height - 1)}) {
            QCOMPARE(QColor::fromRgba(shot.pixel(point)), QColor::fromRgba(body));
        }
        // The strip is the skin's picture stretched to 17 x height.
        QImage shadow(SkinFile(QStringLiteral("image/MainMenu/MENU3-shadow.png")));
        QVERIFY(!shadow.isNull());
        shadow = shadow.convertToFormat(QImage::Format_ARGB32)
                     .scaled(SearchChannelView::kShadowWidth, height, Qt::IgnoreAspectRatio,
                             Qt::FastTransformation);
        for (int y : {0, height / 3, height - 1}) {
            for (int x = 0; x < SearchChannelView::kShadowWidth; ++x) {
                QVERIFY2(Close(shot.pixel(bodyWidth + x, y), shadow.pixel(x, y)) &&
                             qAbs(qAlpha(shot.pixel(bodyWidth + x, y)) -
                                  qAlpha(shadow.pixel(x, y))) <= 2,
                         qPrintable(QStringLiteral("%1,%2: %3 for %4")
                                        .arg(bodyWidth + x)
                                        .arg(y)
                                        .arg(shot.pixel(bodyWidth + x, y), 8, 16)
                                        .arg(shadow.pixel(x, y), 8, 16)));
            }
        }
        // Darkest next to the body, gone at the edge.
        QVERIFY(qAlpha(shot.pixel(bodyWidth, height / 2)) > 100);
        QCOMPARE(qAlpha(shot.pixel(296, height / 2)), 0);
    }

    void choices() {
        SearchChannelView chooser;
        chooser.setFixedHeight(700);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QSignalSpy automatic(&chooser, &SearchChannelView::AutomaticBtClicked);
        QSignalSpy manual(&chooser, &SearchChannelView::ManualBtClicked);
        const auto checked = [&chooser] {
            return QPair<bool, bool>(chooser.AutomaticBt->isChecked(),
                                     chooser.ManualBt->isChecked());
        };
        QTest::mouseClick(chooser.AutomaticBt, Qt::LeftButton);
        QCOMPARE(checked(), qMakePair(true, false));
        QTest::mouseClick(chooser.ManualBt, Qt::LeftButton);
        QCOMPARE(checked(), qMakePair(false, true));
        // A second click on the checked button keeps it checked and is
        // reported again.
        QTest::mouseClick(chooser.ManualBt, Qt::LeftButton);
        QCOMPARE(checked(), qMakePair(false, true));
        QCOMPARE(automatic.count(), 1);
        QCOMPARE(manual.count(), 2);
        chooser.UncheckButtons();
        QCOMPARE(checked(), qMakePair(false, false));
        QCOMPARE(manual.count(), 2);
    }

private:
    std::unique_ptr<tavello::test::StatusLayerFixture> fixture_;
};

TAVELLO_SHELL_TEST_MAIN(SearchChannelViewTest)
#include "search_channel_view_test.moc"
