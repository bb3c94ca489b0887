// The GIF writer, with Qt's own GIF reader as the oracle: the animations of
// the skin and frames that stress the palette and the LZW coder.
#include "assets_test_main.h"
#include "gif_writer.h"

#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QRandomGenerator>
#include <QSignalSpy>

using namespace tavello::skingen;

namespace {

const QString kImages = QStringLiteral(TAVELLO_APP_DIR "/Resources/skin/image/");

// QImageReader::read() gives a null image both past the last frame and on broken data, so a bad
// stream shows up as too few frames; callers therefore check the frame count before they index.
// Each frame is converted to ARGB32, the format Noise() and the tests draw in, so that whole
// images compare directly.
std::vector<QImage> Decode(const QByteArray &gif, int *loopCount = nullptr) {
    QBuffer buffer;
    buffer.setData(gif);
    // setData() has to come first: QBuffer does not take new data once it is open.
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    std::vector<QImage> frames;
    for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
        frames.push_back(frame.convertToFormat(QImage::Format_ARGB32));
    }
    if (loopCount != nullptr) {
        *loopCount = reader.loopCount();
    }
    return frames;
}

QByteArray Encode(const std::vector<GifFrame> &frames) {
    QString error;
    const QByteArray gif = EncodeGif(frames, &error);
    // A refused encode leaves its reason in the log, and the empty bytes then decode to no frames,
    // which the caller's count check turns into a failure.
    if (gif.isEmpty()) {
        qWarning("%s", qPrintable(error));
    }
    return gif;
}

// A picture of random pixels drawn from a set of the given number of colours.
QImage Noise(int width, int height, int colours, quint32 seed) {
    // The fixed seed repeats the same picture on each run. Colours are drawn independently and may
    // coincide, so the set holds at most the given number of them.
    QRandomGenerator random(seed);
    std::vector<QRgb> set;
    for (int i = 0; i < colours; ++i) {
        set.push_back(qRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
    }
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, set[random.bounded(colours)]);
        }
    }
    return image;
}

} // namespace

class GifWriterTest : public QObject {
    Q_OBJECT

private slots:
    void loadingIndicatorLoopsFifteenFrames() {
        QImageReader reader(kImages + "Initial/Loading.gif");
        QVERIFY(reader.supportsAnimation());
        QCOMPARE(reader.size(), QSize(100, 100));
        QCOMPARE(reader.imageCount(), 15);
        // -1 is Qt's value for an animation that repeats without end.
        QCOMPARE(reader.loopCount(), -1);

        QMovie movie(kImages + "Initial/Loading.gif");
        QVERIFY(movie.isValid());
        // The spy has to exist before the first jump. Jumping to frame 0 reports 0, fourteen steps
        // report 1 to 14 and the fifteenth wraps round to 0, which makes the sixteen numbers
        // expected below.
        QSignalSpy frames(&movie, &QMovie::frameChanged);
        QVERIFY(movie.jumpToFrame(0));
        for (int step = 0; step < 15; ++step) {
            QVERIFY(movie.jumpToNextFrame());
        }
        QList<int> numbers;
        for (const auto &arguments : frames) {
            numbers << arguments.at(0).toInt();
        }
        QCOMPARE(numbers, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0}));
    }

    void otherAnimationsLoopForever_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("size");
        QTest::newRow("searching") << "search/Searching.gif" << QSize(60, 16);
        QTest::newRow("processing") << "install/PROCESSING.gif" << QSize(110, 110);
    }

    void otherAnimationsLoopForever() {
        QFETCH(QString, file);
        QFETCH(QSize, size);
        QImageReader reader(kImages + file);
        QCOMPARE(reader.size(), size);
        QVERIFY(reader.imageCount() > 1);
        QCOMPARE(reader.loopCount(), -1);
    }

    void fewColoursRoundTripExactly() {
        // Large enough that the code table fills and clear codes follow.
        const QImage picture = Noise(300, 240, 200, 7);
        int loops = 0;
        // 200 colours fit a GIF palette of 256, so no pixel may change. The 300 x 240 = 72000
        // independent pixels far outnumber the 4096 codes that 12 bits allow.
        const auto frames = Decode(Encode({{picture, 100}}), &loops);
        QCOMPARE(int(frames.size()), 1);
        QCOMPARE(loops, -1);
        QCOMPARE(frames[0], picture);
    }

    void manyColoursAreQuantised() {
        // 4096 pixels from a set of 4096 colours hold far more distinct ones than a palette of 256
        // can, so here the match is only approximate.
        const QImage picture = Noise(64, 64, 4096, 11);
        const auto frames = Decode(Encode({{picture, 100}}));
        QCOMPARE(int(frames.size()), 1);
        QCOMPARE(frames[0].size(), picture.size());
        double error = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb a = picture.pixel(x, y);
                const QRgb b = frames[0].pixel(x, y);
                QCOMPARE(qAlpha(b), 255);
                colours.insert(b);
                error += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                         qAbs(qBlue(a) - qBlue(b));
            }
        }
        // One less than a GIF palette's 256 entries, so that one is left beside the opaque
        // colours.
        QVERIFY(colours.size() <= 255);
        // Random colours spread over the whole cube: a coarse but fair match.
        QVERIFY2(error / (picture.width() * picture.height() * 3) < 24,
                 qPrintable(QString::number(error / (picture.width() * picture.height() * 3))));
    }

    void transparentPixelsStayTransparent() {
        QImage clear(8, 8, QImage::Format_ARGB32);
        clear.fill(Qt::transparent);
        QImage red(8, 8, QImage::Format_ARGB32);
        red.fill(qRgb(255, 0, 0));
        // The clear frame follows an opaque one: nothing of that may show.
        const auto frames = Decode(Encode({{red, 50}, {clear, 50}}));
        QCOMPARE(int(frames.size()), 2);
        QCOMPARE(frames[0].pixel(3, 3), qRgb(255, 0, 0));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                QCOMPARE(qAlpha(frames[1].pixel(x, y)), 0);
            }
        }
        // The same picture alone has no opaque pixel at all, so the encoder has to manage without
        // a single visible colour.
        const auto alone = Decode(Encode({{clear, 50}}));
        QCOMPARE(int(alone.size()), 1);
        QCOMPARE(qAlpha(alone[0].pixel(0, 0)), 0);
    }

    void onePixelFrame() {
        QImage dot(1, 1, QImage::Format_ARGB32);
        dot.fill(qRgb(0x84, 0xbc, 0x34));
        const auto frames = Decode(Encode({{dot, 10}}));
        QCOMPARE(int(frames.size()), 1);
        QCOMPARE(frames[0].size(), QSize(1, 1));
        QCOMPARE(frames[0].pixel(0, 0), qRgb(0x84, 0xbc, 0x34));
    }

    void framesOfDifferentSizesAreRefused() {
        QString error;
        QVERIFY(EncodeGif({}, &error).isEmpty());
        QVERIFY(!error.isEmpty());
        // Cleared so that the message of the first refusal cannot satisfy the check after the
        // second, where the frames differ by one pixel in width.
        error.clear();
        QVERIFY(EncodeGif({{QImage(4, 4, QImage::Format_ARGB32), 10},
                           {QImage(5, 4, QImage::Format_ARGB32), 10}},
                          &error)
                    .isEmpty());
        QVERIFY(!error.isEmpty());
    }
};

TAVELLO_ASSETS_TEST_MAIN(GifWriterTest)
#include "gif_writer_test.moc"
