// The fingerprint overlay: where the text box lands, what the dot pattern
// looks like, blinking, and the end of a display, read from its paintings.
#include "ca_records.h"

#include "overlays/ci_ca/finger_print_view.h"

#include "shell_test_main.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <cstring>
#include <string>

namespace {

using namespace tavello::test;

// Position 0, 0; a red box (alpha, red, green, blue), white text.
constexpr uint8_t kRedBoxWhiteText[10] = {0, 0, 255, 255, 0, 0, 255, 255, 255, 255};

// Type 0 draws the text in a box, type 1 a pattern of dots. Coverage is a percentage: of the width
// for the box, of the area for the dots.
CaMsgInfo_t Record(const std::string &text, uint8_t type, uint8_t coverage) {
    return FingerprintRecord(text, type, coverage, kRedBoxWhiteText);
}

CaMsgInfo_t TextAt(uint8_t x, uint8_t y, uint8_t coverage) {
    CaMsgInfo_t record = Record("SN0001", 0, coverage);
    // The first two option bytes are the position on a scale of 0 to 255, not pixels; the colours
    // that follow stay as in kRedBoxWhiteText.
    record.m_stFpOption[0] = x;
    record.m_stFpOption[1] = y;
    return record;
}

// What the paint draws over the whole overlay (the window's shape, which
// ShapeKeepsToTheDrawnPixels checks, left aside).
QImage Paint(FingerPrintView &view) {
    QImage image(view.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Starting from transparent lets the helpers below take
    // any alpha other than 0 as painted.
    image.fill(Qt::transparent);
    // IgnoreMask keeps the window's shape from clipping the picture; otherwise ShapeMismatch would
    // compare the shape with itself.
    view.render(&image, QPoint(), QRegion(),
                QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
    return image;
}

// The smallest rectangle holding every painted pixel; null when none is.
QRect Ink(const QImage &image) {
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        // Reading the line as QRgb values is valid because Paint uses ARGB32, with one such value
        // per pixel.
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) != 0) {
                // Uniting with a null rectangle gives the other one, so the first painted pixel
                // starts the result and later ones widen it.
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// Runs of painted columns: (first, end) pairs.
QVector<QPair<int, int>> ColumnRuns(const QImage &image) {
    // The end is the first column after the run, so end minus first is its width: painted columns
    // 2, 3 and 4 give (2, 5).
    QVector<QPair<int, int>> runs;
    bool inRun = false;
    for (int x = 0; x < image.width(); ++x) {
        bool painted = false;
        // One painted pixel is enough for the column, so the search stops there.
        for (int y = 0; y < image.height() && !painted; ++y) {
            painted = qAlpha(image.pixel(x, y)) != 0;
        }
        if (painted && !inRun) {
            runs.append({x, x});
        }
        if (!painted && inRun) {
            runs.last().second = x;
        }
        inRun = painted;
    }
    // A run that reaches the right edge has no empty column after it to close it, so it ends at
    // the image width.
    if (inRun) {
        runs.last().second = image.width();
    }
    return runs;
}

// Where the window's shape and the pixels the paint draws differ; empty
// when the shape holds exactly the drawn pixels.
QString ShapeMismatch(FingerPrintView &view) {
    const QImage drawn = Paint(view);
    const QRegion shape = view.mask();
    int drawnPixels = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const bool painted = qAlpha(drawn.pixel(x, y)) != 0;
            drawnPixels += painted ? 1 : 0;
            // Checks both directions, a pixel drawn but cut off and a pixel in the shape but left
            // empty, and names the first one found so that a failure can be located.
            if (painted != shape.contains(QPoint(x, y))) {
                return QStringLiteral("pixel %1, %2 %3")
                    .arg(x)
                    .arg(y)
                    .arg(painted ? QStringLiteral("drawn outside the shape")
                                 : QStringLiteral("in the shape, not drawn"));
            }
        }
    }
    // A blank picture with a shape off the window would match pixel for pixel; it is reported here
    // so that it cannot pass as correct.
    return drawnPixels == 0 ? QStringLiteral("nothing drawn") : QString();
}

// The shape of a window that draws nothing: no pixel of the window.
bool HoldsNoPixel(const FingerPrintView &view) {
    // An empty mask means that the widget has no shape at all and is shown whole. A window that
    // shows nothing therefore needs a region that is not empty but lies outside its rectangle.
    return !view.mask().isEmpty() && !view.mask().intersects(view.rect());
}

// Measures with the application's font at the view's own point size, so the expected height
// follows the machine's fonts instead of being a fixed number.
int TextHeight(const QString &text) {
    QFont font = QApplication::font();
    font.setPointSize(FingerPrintView::kTextPointSize);
    return QFontMetrics(font).boundingRect(text).height();
}

} // namespace

// The paintings are read back as pixels and the timers mostly checked by their state, so few tests
// need to wait. Each builds its own view.
class FingerPrintViewTest : public QObject {
    Q_OBJECT

private slots:
    void TextBoxPosition_data();
    void TextBoxPosition();
    void TextBoxIsDrawnInItsColours();
    void DotsShowTheBitsOfEachCharacter();
    void DotPatternCoversItsShareOfTheArea();
    void NothingToDraw_data();
    void NothingToDraw();
    void SteadyRecordReplacingABlinkingOneStaysSteady();
    void BlinkingAlternatesEvery200Ms();
    void StopDisplayLeavesATransparentOverlay();
    void DisplayEndsWithItsDuration();
    void ShapeKeepsToTheDrawnPixels_data();
    void ShapeKeepsToTheDrawnPixels();
};

void FingerPrintViewTest::TextBoxPosition_data() {
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<int>("coverage");
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("top");
    const int w = 1920;
    // 255 for both x and y means centred: the box is 960 wide and starts at (1920 - 960) / 2 =
    // 480.
    QTest::newRow("centred") << 255 << 255 << 50 << (w - w / 2) / 2 << false;
    // With y at 0, x = 255 is the right edge instead: the box is 576 wide and starts at 1920 - 576
    // = 1344.
    QTest::newRow("right edge, top") << 255 << 0 << 30 << w - w * 30 / 100 << true;
    // 128 * 1920 / 255 is 963.8, cut to 963. The box of 192 pixels ends at 1155 and needs no
    // shifting.
    QTest::newRow("x 128") << 128 << 0 << 10 << 963 << true;
    // The same x with a box of 1152 would end at 2115, past 1920, so it is moved left to 768 and
    // keeps its full width.
    QTest::newRow("x 128, box past the edge") << 128 << 0 << 60 << w - w * 60 / 100 << true;
}

void FingerPrintViewTest::TextBoxPosition() {
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(int, coverage);
    QFETCH(int, left);
    QFETCH(bool, top);
    FingerPrintView view;
    view.resize(1920, 1080);
    const CaMsgInfo_t record =
        TextAt(static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(coverage));
    view.SetMessage(&record);
    const QRect ink = Ink(Paint(view));
    // The box is as high as the text; the coverage sets only its width.
    const int boxH = TextHeight(QStringLiteral("SN0001"));
    QCOMPARE(ink.left(), left);
    QCOMPARE(ink.width(), 1920 * coverage / 100);
    QCOMPARE(ink.height(), boxH);
    QCOMPARE(ink.top(), top ? 0 : (1080 - boxH) / 2);
}

void FingerPrintViewTest::TextBoxIsDrawnInItsColours() {
    FingerPrintView view;
    view.resize(1920, 1080);
    const CaMsgInfo_t record = TextAt(0, 0, 80);
    view.SetMessage(&record);
    const QImage image = Paint(view);
    const QRect ink = Ink(image);
    // The corner belongs to the box, away from the text, so it must have the exact box colour.
    QCOMPARE(image.pixel(ink.topLeft()), qRgba(255, 0, 0, 255));
    int white = 0;
    // Letter edges are smoothed into mixed colours, so the test asks only for some pure white
    // along the middle line, not for a count.
    for (int x = ink.left(); x <= ink.right(); ++x) {
        white += image.pixel(x, ink.center().y()) == qRgba(255, 255, 255, 255) ? 1 : 0;
    }
    QVERIFY(white > 0);

    // A record of another colour, same size: the box is drawn anew.
    CaMsgInfo_t green = record;
    // Bytes 2 to 5 of the options are the alpha, red, green and blue of the box; swapping 3 and 4
    // turns red into green. With the size unchanged, a picture kept from before would still be
    // red.
    green.m_stFpOption[3] = 0;
    green.m_stFpOption[4] = 255;
    view.SetMessage(&green);
    QCOMPARE(Paint(view).pixel(ink.topLeft()), qRgba(0, 255, 0, 255));
}

void FingerPrintViewTest::DotsShowTheBitsOfEachCharacter() {
    // Wide enough that a dot (half a row high) is narrower than its column.
    FingerPrintView view;
    view.resize(1600, 200);
    // The pattern's place is random. A fixed seed makes each run the same, and the generator has
    // to be set before SetMessage.
    QRandomGenerator random(1);
    view.SetRandomGenerator(&random);
    // "A" is 0x41, binary 01000001. With the highest bit in column 0, the set bits fall on columns
    // 1 and 7. Coverage 25 is a share of the area, so each side of the pattern is half that of the
    // window.
    const CaMsgInfo_t record = Record("A", 1, 25);
    view.SetMessage(&record);
    const QImage image = Paint(view);
    // Pattern 800 x 100: columns of 100, one row of 100, dots of 50.
    const QVector<QPair<int, int>> runs = ColumnRuns(image);
    QCOMPARE(runs.size(), 2);
    // Columns 1 and 7 of 0 to 7: six columns apart.
    QCOMPARE(runs[1].first - runs[0].first, 6 * 100);
    // One pixel more than the 50 of the dot is allowed for its smoothed edge.
    QVERIFY(runs[0].second - runs[0].first <= 51);
    // Column 0 is empty, so even a pattern at the left edge starts painting at 100 at the
    // earliest. The upper bound keeps the last dot inside the window.
    QVERIFY(runs[0].first >= 100 && runs[1].second <= 1600);
    // Samples the centre of the first dot, away from the smoothed edge. Both dots are in the same
    // row, so the middle of the ink is also the middle of each dot.
    const QColor dot = QColor::fromRgba(
        image.pixel((runs[0].first + runs[0].second) / 2, Ink(image).center().y()));
    QCOMPARE(dot.green(), 255);
    QCOMPARE(dot.red(), 0);
    // The dots are translucent, so the picture shows through them; fromRgba is used because it
    // keeps the alpha.
    QCOMPARE(dot.alpha(), 100);
}

void FingerPrintViewTest::DotPatternCoversItsShareOfTheArea() {
    FingerPrintView view;
    view.resize(1600, 800);
    QRandomGenerator random(2);
    view.SetRandomGenerator(&random);
    // Eight characters with all bits set: every cell of the pattern.
    const CaMsgInfo_t record = Record(std::string(8, '\xFF'), 1, 25);
    view.SetMessage(&record);
    const QRect ink = Ink(Paint(view));
    // Pattern 800 x 400: cells 100 x 50, dots 25.
    // Within a pixel of the drawn circles' edges.
    QVERIFY2(qAbs(ink.width() - (7 * 100 + 25)) <= 1, qPrintable(QString::number(ink.width())));
    // The first and last dots are seven cells apart, plus one dot: 7 * 50 + 25 = 375 high, and
    // likewise 7 * 100 + 25 = 725 wide.
    QVERIFY2(qAbs(ink.height() - (7 * 50 + 25)) <= 1, qPrintable(QString::number(ink.height())));
    // Wherever the random place falls, the pattern may not be cut off at an edge.
    QVERIFY(QRect(0, 0, 1600, 800).contains(ink));
}

void FingerPrintViewTest::NothingToDraw_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("coverage");
    QTest::addColumn<int>("duration");
    QTest::newRow("dots, coverage 0") << QByteArray("A") << 1 << 0 << 10;
    // The length is passed because the constructor would otherwise stop at the leading zero and
    // give an empty array.
    QTest::newRow("dots, first byte zero") << QByteArray("\0ABC", 4) << 1 << 25 << 10;
    QTest::newRow("text, first byte zero") << QByteArray("\0ABC", 4) << 0 << 25 << 10;
    QTest::newRow("text, coverage 0") << QByteArray("ABC") << 0 << 0 << 10;
    // Three characters without a duration draw nothing; the test contrasts this with a longer text
    // of the same type and coverage.
    QTest::newRow("dots without duration") << QByteArray("ABC") << 1 << 25 << 0;
    QTest::newRow("unknown type") << QByteArray("ABC") << 2 << 25 << 10;
}

void FingerPrintViewTest::NothingToDraw() {
    QFETCH(QByteArray, text);
    QFETCH(int, type);
    QFETCH(int, coverage);
    QFETCH(int, duration);
    FingerPrintView view;
    view.resize(800, 400);
    CaMsgInfo_t record =
        Record(text.toStdString(), static_cast<uint8_t>(type), static_cast<uint8_t>(coverage));
    // Set after the record is built, so that the row's value replaces the one the helper gave it.
    record.m_wDuration = static_cast<uint16_t>(duration);
    view.SetMessage(&record);
    QVERIFY(Ink(Paint(view)).isNull());

    // Eleven bytes draw without a duration.
    if (duration == 0) {
        // The duration is still 0 and only the text has grown from three to eleven bytes, so a
        // missing duration alone does not stop the drawing.
        record = Record("ABCDEFGHIJK", 1, 25);
        record.m_wDuration = 0;
        view.SetMessage(&record);
        QVERIFY(!Ink(Paint(view)).isNull());
    }
}

void FingerPrintViewTest::SteadyRecordReplacingABlinkingOneStaysSteady() {
    FingerPrintView view;
    view.resize(800, 400);
    CaMsgInfo_t blinking = TextAt(255, 255, 50);
    blinking.m_bFlashing = 1;
    view.SetMessage(&blinking);
    Paint(view);
    // Checked after both SetMessage and a painting, so it holds whichever of the two starts the
    // timer.
    QVERIFY(view.FlashingTimer()->isActive());
    QCOMPARE(view.FlashingTimer()->interval(), 200);

    const CaMsgInfo_t steady = TextAt(255, 255, 50);
    view.SetMessage(&steady);
    // The new record must stop the old one's timer at once, before any painting.
    QVERIFY(!view.FlashingTimer()->isActive());
    QVERIFY(!Ink(Paint(view)).isNull());
    // Looked at again after painting, since a painting must not start the blinking of a steady
    // record.
    QVERIFY(!view.FlashingTimer()->isActive());
}

void FingerPrintViewTest::BlinkingAlternatesEvery200Ms() {
    FingerPrintView view;
    view.resize(800, 400);
    CaMsgInfo_t blinking = TextAt(255, 255, 50);
    blinking.m_bFlashing = 1;
    view.SetMessage(&blinking);
    QVERIFY(!Ink(Paint(view)).isNull());
    // Calls the timer's slot directly, so the change from visible to hidden and back is tested
    // without waiting.
    view.FlashingTimerExpireSlot();
    QVERIFY(Ink(Paint(view)).isNull());
    view.FlashingTimerExpireSlot();
    QVERIFY(!Ink(Paint(view)).isNull());

    // On the running timer, ten times faster, shown on screen. The phase is
    // read at each tick: polling a 20 ms blink can keep landing on one phase.
    view.SetTimerDivisor(10);
    QList<bool> phases;
    connect(view.FlashingTimer(), &QTimer::timeout, &view, [&] { phases << view.VisiblePhase(); });
    view.show();
    QTRY_VERIFY_WITH_TIMEOUT(phases.size() >= 2, 2000);
    // The two calls above ended on the visible phase, so the first tick must hide and the second
    // show. Only two are compared, because more may have come by the time the wait ends.
    QCOMPARE(phases.mid(0, 2), (QList<bool>{false, true}));
}

void FingerPrintViewTest::StopDisplayLeavesATransparentOverlay() {
    FingerPrintView view;
    view.resize(800, 400);
    view.show();
    CaMsgInfo_t blinking = TextAt(255, 255, 50);
    blinking.m_bFlashing = 1;
    view.SetMessage(&blinking);
    // Both timers are now in use, so StopDisplay has to stop the duration as well as the blinking.
    view.StartDurationTimer(10);
    Paint(view);
    view.StopDisplay();
    // StopDisplay empties the overlay but does not hide it; it stays open for the next record.
    QVERIFY(view.isVisible());
    QVERIFY(Ink(Paint(view)).isNull());
    QVERIFY(!view.DurationTimer()->isActive());
    QVERIFY(!view.FlashingTimer()->isActive());
    const CaMsgInfo_t zero{};
    // Compares the whole record, not only the fields that are painted, so nothing of the stopped
    // message remains.
    QCOMPARE(std::memcmp(&view.Message(), &zero, sizeof(zero)), 0);

    // A later record is drawn at once.
    const CaMsgInfo_t next = TextAt(0, 0, 50);
    view.SetMessage(&next);
    QVERIFY(!Ink(Paint(view)).isNull());
}

void FingerPrintViewTest::DisplayEndsWithItsDuration() {
    FingerPrintView view;
    view.resize(800, 400);
    view.show();
    view.StartDurationTimer(2);
    // The duration is given in seconds and the timer runs in milliseconds: 2 * 1000 = 2000.
    QCOMPARE(view.DurationTimer()->interval(), 2000);
    view.SetTimerDivisor(100);
    const CaMsgInfo_t record = TextAt(255, 255, 50);
    view.SetMessage(&record);
    // Started again after the divisor was set, which gives 2000 / 100 = 20 ms. The record is set
    // first, so that there is a picture to end.
    view.StartDurationTimer(2);
    QCOMPARE(view.DurationTimer()->interval(), 20);
    QVERIFY(!Ink(Paint(view)).isNull());
    QTRY_VERIFY_WITH_TIMEOUT(!view.DurationTimer()->isActive(), 2000);
    // When the timer runs out the picture goes, with the same result as StopDisplay: transparent
    // but still open.
    QVERIFY(Ink(Paint(view)).isNull());
    QVERIFY(view.isVisible());
}

// Without a compositing manager the window's transparent pixels would hide
// the picture: the shape follows every record, blink, end and size.
void FingerPrintViewTest::ShapeKeepsToTheDrawnPixels_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("boxAlpha");
    QTest::newRow("text in an opaque box") << QByteArray("SN0001") << 0 << 255;
    QTest::newRow("text without a box") << QByteArray("SN0001") << 0 << 0;
    QTest::newRow("dots") << QByteArray("Az") << 1 << 255;
}

void FingerPrintViewTest::ShapeKeepsToTheDrawnPixels() {
    QFETCH(QByteArray, text);
    QFETCH(int, type);
    QFETCH(int, boxAlpha);
    FingerPrintView view;
    view.resize(800, 400);
    QRandomGenerator random(3);
    view.SetRandomGenerator(&random);
    view.show();
    // Shown without a record, the window must already have a shape that holds none of its pixels.
    QVERIFY(HoldsNoPixel(view));

    CaMsgInfo_t record = Record(text.toStdString(), static_cast<uint8_t>(type), 25);
    // Byte 2 is the alpha of the box; with 0 only the letters themselves are drawn.
    record.m_stFpOption[2] = static_cast<uint8_t>(boxAlpha);
    record.m_bFlashing = 1;
    view.SetMessage(&record);
    // An empty string means a match; otherwise the failure shows the first differing pixel.
    QCOMPARE(ShapeMismatch(view), QString());
    if (boxAlpha == 0) {
        // Without a box the shape has to follow the letters, which are lower than the full text
        // height measured here. A shape still as high as the box would fail.
        QVERIFY(view.mask().boundingRect().height() < TextHeight(QString::fromLatin1(text)));
    }
    // A new size moves and rescales the picture without a new record, and the shape has to follow.
    view.resize(640, 360);
    QCOMPARE(ShapeMismatch(view), QString());

    view.FlashingTimerExpireSlot();
    // In the hidden phase the shape must shrink to nothing too, not keep the outline of the
    // visible phase.
    QVERIFY(HoldsNoPixel(view));
    view.FlashingTimerExpireSlot();
    QCOMPARE(ShapeMismatch(view), QString());

    view.StopDisplay();
    QVERIFY(HoldsNoPixel(view));
    QVERIFY(view.isVisible());
}

TAVELLO_SHELL_TEST_MAIN(FingerPrintViewTest)
#include "finger_print_view_test.moc"
