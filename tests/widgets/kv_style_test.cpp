// The volume slider's style: track and level drawn, the handle never, the
// strip as high as the skin's volume picture, nothing for other controls.
#include "kv_slider.h"
#include "kv_style.h"

#include "player_fixture.h"
#include "shell_test_main.h"

#include <QImage>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>

namespace {

class OptionSlider : public KvSlider {
public:
    QStyleOptionSlider Option() const {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return option;
    }
};

struct Painted {
    QImage image;
    QRect groove;
    QRect handle;
};

// A 110 x 300 slider at 50, painted by a KvStyle onto a transparent
// picture. The Windows style as the base gives a groove as wide as the
// slider, so the strip shows beside the track.
Painted PaintVolumeSlider() {
    OptionSlider slider;
    KvStyle style(QStyleFactory::create(QStringLiteral("Windows")));
    slider.setStyle(&style);
    slider.setOrientation(Qt::Vertical);
    slider.setRange(0, 100);
    slider.setValue(50);
    slider.resize(110, 300);
    Painted painted;
    painted.image = QImage(slider.size(), QImage::Format_ARGB32);
    painted.image.fill(Qt::transparent);
    slider.render(&painted.image, QPoint(), QRegion(), QWidget::DrawChildren);
    const QStyleOptionSlider option = slider.Option();
    painted.groove =
        style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, &slider);
    painted.handle =
        style.subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, &slider);
    return painted;
}

} // namespace

class KvStyleTest : public QObject {
    Q_OBJECT

private slots:
    void paintsTrackAndLevelButNoHandle() {
        tavello::test::PlayerFixture fixture;
        fixture.Init();
        const Painted painted = PaintVolumeSlider();
        const QRect &groove = painted.groove;
        const QRect &handle = painted.handle;
        QVERIFY(groove.isValid() && handle.isValid());
        const int middle = groove.x() + groove.width() / 2;
        const int levelTop = handle.y() + handle.height();
        // Above the handle's lower edge: the grey track; below it: the
        // green level.
        QCOMPARE(painted.image.pixelColor(middle, groove.y() + handle.height() + 1),
                 QColor(QStringLiteral("#9098a6")));
        QCOMPARE(painted.image.pixelColor(middle, levelTop - 1), QColor(QStringLiteral("#9098a6")));
        QCOMPARE(painted.image.pixelColor(middle, levelTop + 1), QColor(QStringLiteral("#84bc34")));
        // Beside the 10-pixel track nothing but the nearly transparent
        // strip: no handle is drawn.
        for (int y = handle.top(); y <= handle.bottom(); ++y) {
            QVERIFY(painted.image.pixelColor(middle - 8, y).alpha() <= 1);
            QVERIFY(painted.image.pixelColor(middle + 8, y).alpha() <= 1);
        }
        // The strip: black of alpha 1 from the handle's height down, as
        // high as the skin's picture.
        const int pictureHeight =
            QImage(
                QStringLiteral(TAVELLO_APP_DIR "/Resources/skin/image/SimpleInfo/volume-black.png"))
                .height();
        QVERIFY(pictureHeight > 0);
        const int stripTop = groove.y() + handle.height();
        QCOMPARE(painted.image.pixelColor(groove.x(), stripTop), QColor(0, 0, 0, 1));
        QCOMPARE(painted.image.pixelColor(groove.x(), stripTop + pictureHeight - 1),
                 QColor(0, 0, 0, 1));
        QCOMPARE(painted.image.pixelColor(groove.x(), stripTop + pictureHeight).alpha(), 0);
    }

    void withoutTheSkinPictureTheStripIsEmpty() {
        QTemporaryDir emptyApplication;
        tavello::test::PlayerFixture fixture(emptyApplication.path());
        fixture.Init();
        const Painted painted = PaintVolumeSlider();
        const int stripTop = painted.groove.y() + painted.handle.height();
        QCOMPARE(painted.image.pixelColor(painted.groove.x(), stripTop).alpha(), 0);
        const int middle = painted.groove.x() + painted.groove.width() / 2;
        QCOMPARE(painted.image.pixelColor(middle, stripTop + 1), QColor(QStringLiteral("#9098a6")));
    }

    void paintsNothingButSliders() {
        tavello::test::PlayerFixture fixture;
        fixture.Init();
        KvStyle style;
        QScrollBar bar(Qt::Vertical);
        bar.setStyle(&style);
        bar.setRange(0, 100);
        bar.resize(20, 200);
        QImage image(bar.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        bar.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                QCOMPARE(image.pixelColor(x, y).alpha(), 0);
            }
        }
    }
};

TAVELLO_SHELL_TEST_MAIN(KvStyleTest)

#include "kv_style_test.moc"
