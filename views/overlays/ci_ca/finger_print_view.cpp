/*
 * Lays out one fingerprint record ahead of painting. A new record, a blink, a resize and the end
 * of the display go through Redraw, which picks the text box or the dot pattern by the record's
 * type, fixes its place and shape and asks for a repaint. paintEvent then draws the finished
 * picture and, for a flashing record, starts the blink timer. The picture is reused as long as its
 * size fits, so whatever changes the record must also drop the picture.
 */
#include "finger_print_view.h"

#include "drawn_pixels_shape.h"
#include "windows_1252_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The option block: position, then box and text colours as alpha, red,
// green, blue.
enum OptionByte {
    kX = 0,
    kY = 1,
    kBoxAlpha = 2,
    kTextAlpha = 6,
};
// Centring needs both position bytes at 255; a single 255 is scaled like other values and ends at
// the right or bottom edge.
constexpr int kCentred = 255;
// A covert fingerprint without a duration is drawn only with this length.
constexpr int kDotTextWithoutDuration = 11;

// alphaByte is the first of four bytes: kTextAlpha, 6, takes alpha from byte 6 and red, green and
// blue from 7, 8 and 9. QColor wants alpha last.
QColor OptionColour(const CaMsgInfo_t &message, int alphaByte) {
    const uint8_t *option = message.m_stFpOption;
    return QColor(option[alphaByte + 1], option[alphaByte + 2], option[alphaByte + 3],
                  option[alphaByte]);
}

} // namespace

FingerPrintView::FingerPrintView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    // Has to precede InitWindow, whose Redraw reads the record zeroed here; m_message has no
    // initialiser.
    InitMembers();
    InitWindow();
    RetranslateTexts();
    ConnectSignals();
}

void FingerPrintView::InitMembers() {
    m_durationTimer = new QTimer(this);
    m_flashingTimer = new QTimer(this);
    std::memset(&m_message, 0, sizeof(m_message));
    m_visiblePhase = true;
}

void FingerPrintView::InitWindow() {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setMouseTracking(false);
    Redraw();
}

void FingerPrintView::RetranslateTexts() {}

void FingerPrintView::ConnectSignals() {
    connect(m_durationTimer, &QTimer::timeout, this, &FingerPrintView::DurationTimerExpireSlot);
    connect(m_flashingTimer, &QTimer::timeout, this, &FingerPrintView::FlashingTimerExpireSlot);
}

// The message must not be null, nor the object that Message() returns, which is zeroed before the
// copy. The duration timer is left as it is; a new duration has to be started separately.
void FingerPrintView::SetMessage(const CaMsgInfo_t *message) {
    std::memset(&m_message, 0, sizeof(m_message));
    std::memcpy(&m_message, message, sizeof(m_message));
    m_picture = QPixmap();
    // A steady record that replaces a blinking one stays steady.
    m_flashingTimer->stop();
    // The end of a display leaves the phase hidden, and both draw methods refuse to draw in that
    // phase.
    m_visiblePhase = true;
    Redraw();
}

void FingerPrintView::StartDurationTimer(int seconds) {
    m_durationTimer->start(m_divisor.Interval(seconds * 1000));
}

void FingerPrintView::StartFlashingTimer(int) {
    m_flashingTimer->start(m_divisor.Interval(kFlashMs));
}

void FingerPrintView::StopDisplay() {
    DurationTimerExpireSlot();
}

void FingerPrintView::DurationTimerExpireSlot() {
    m_visiblePhase = false;
    m_durationTimer->stop();
    m_flashingTimer->stop();
    // The zero length keeps paintEvent from restarting the flashing timer that was just stopped.
    std::memset(&m_message, 0, sizeof(m_message));
    m_picture = QPixmap();
    Redraw();
}

void FingerPrintView::FlashingTimerExpireSlot() {
    m_visiblePhase = !m_visiblePhase;
    Redraw();
}

// The shape first: a repaint reaches only the pixels inside it.
void FingerPrintView::Redraw() {
    m_pictureShown = false;
    if (m_message.m_bFingerPrintType == 0) {
        m_pictureShown = DrawTextFingerPrint();
    } else if (m_message.m_bFingerPrintType == 1) {
        m_pictureShown = DrawDotFingerPrint();
    }
    // m_pictureShape is relative to the picture's corner, so it is moved along: pixel (0, 0) of a
    // picture at (100, 50) becomes (100, 50) in the window.
    KeepShapeToDrawnPixels(this,
                           m_pictureShown ? m_pictureShape.translated(m_pictureAt) : QRegion());
    update();
}

void FingerPrintView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    if (m_pictureShown) {
        painter.drawPixmap(m_pictureAt, m_picture);
    }
    // See docs/decisions/0008-blink-on-the-flashing-bit.md.
    // Only a record on display that the message marks flashing blinks; the
    // zeroed record after a display (length 0) keeps the overlay idle.
    if (m_message.m_bFlashing != 0 && m_message.m_wDataLen != 0) {
        StartFlashingTimer(0);
    }
}

void FingerPrintView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    Redraw();
}

QString FingerPrintView::Text() const {
    const size_t length = std::min<size_t>(m_message.m_wDataLen, sizeof(m_message.m_bMsgData));
    return Windows1252ToQString(reinterpret_cast<const char *>(m_message.m_bMsgData), length);
}

bool FingerPrintView::DrawTextFingerPrint() {
    if (!m_visiblePhase) {
        return false;
    }
    const int w = width();
    const int h = height();
    const int boxW = w * m_message.m_bCoverage / 100;
    QFont font = QApplication::font();
    font.setPointSize(kTextPointSize);
    const QString text = Text();
    const QRect bounds = QFontMetrics(font).boundingRect(text);
    const int tw = bounds.width();
    const int th = bounds.height();
    if (tw == 0 || th == 0 || boxW == 0) {
        return false;
    }
    if (m_picture.size() != QSize(boxW, th)) {
        QPixmap box(tw, th);
        box.fill(QColor(0, 0, 0, 0));
        QPainter boxPainter(&box);
        boxPainter.setPen(Qt::NoPen);
        boxPainter.setBrush(QBrush(OptionColour(m_message, kBoxAlpha), Qt::SolidPattern));
        boxPainter.drawRect(box.rect());
        boxPainter.setPen(QPen(OptionColour(m_message, kTextAlpha), 1, Qt::SolidLine));
        boxPainter.setFont(font);
        boxPainter.drawText(box.rect(), Qt::AlignCenter, text);
        boxPainter.end();
        // The text is drawn at its natural width and then stretched or squeezed to the box, height
        // unchanged: 3000 pixels of text in a 960 pixel box come out at 32 percent of their width.
        m_picture = box.scaled(boxW, th, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        m_pictureShape = DrawnPixels(m_picture.toImage());
    }

    const int boxH = th;
    const uint8_t xByte = m_message.m_stFpOption[kX];
    const uint8_t yByte = m_message.m_stFpOption[kY];
    int x = 0;
    int y = 0;
    if (xByte == kCentred && yByte == kCentred) {
        x = (w - boxW) / 2;
        y = (h - boxH) / 2;
    } else {
        // Bytes 0 to 255 span the window, and the checks below pull the box back from the far
        // edges: 128 at width 1920 gives 963, which a 960 pixel box turns into 960.
        x = xByte * w / 255;
        y = yByte * h / 255;
    }
    if (x + boxW > w) {
        x = w - boxW;
    }
    if (y + boxH > h) {
        y = h - boxH;
    }
    m_pictureAt = QPoint(x, y);
    return true;
}

quint32 FingerPrintView::NextRandom(QRandomGenerator &clockSeeded) {
    return m_random != nullptr ? m_random->generate() : clockSeeded.generate();
}

bool FingerPrintView::DrawDotFingerPrint() {
    const int w = width();
    const int h = height();
    // Coverage is a share of the area, hence the root: 25 gives 0.5, so 960 by 540 in a 1920 by
    // 1080 window.
    const double share = std::sqrt(m_message.m_bCoverage / 100.0);
    const int ph = static_cast<int>(share * h);
    const int pw = static_cast<int>(share * w);

    const QTime now = QTime::currentTime();
    QRandomGenerator clockSeeded(static_cast<quint32>(now.msec() + now.second() * 1000));
    int rx = w - pw;
    int ry = h - ph;
    // Zero slack would mean a remainder by zero. The numbers are drawn before the tests below, so
    // a call that ends up drawing nothing still uses them up.
    if (rx != 0) {
        rx = static_cast<int>(NextRandom(clockSeeded) % static_cast<quint32>(rx));
    }
    if (ry != 0) {
        ry = static_cast<int>(NextRandom(clockSeeded) % static_cast<quint32>(ry));
    }
    if (m_message.m_wDuration == 0 && m_message.m_wDataLen != kDotTextWithoutDuration) {
        return false;
    }
    if (rx + pw > w) {
        rx = w - pw;
    }
    if (ry + ph > h) {
        ry = h - ph;
    }
    const QString text = Text();
    const int n = text.size();
    // A text whose first byte is zero has no rows.
    if (!m_visiblePhase || n == 0 || pw <= 0 || ph <= 0) {
        return false;
    }
    if (m_picture.size() != QSize(pw, ph)) {
        // Eight columns for the bits, one row per character; n is not zero here. With pw 960, ph
        // 540 and 11 characters, cells are 120 by 49 and dots 24 wide.
        const int cw = pw / 8;
        const int rh = ph / n;
        const int d = rh / 2;
        QImage pattern(pw, ph, QImage::Format_ARGB32_Premultiplied);
        pattern.fill(Qt::transparent);
        QPainter painter(&pattern);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 255, 0, 100));
        for (int i = 0; i < n; ++i) {
            const int c = text.at(i).unicode() & 0xFF;
            for (int j = 0; j < 8; ++j) {
                // The highest bit is the leftmost column: 'A', 0x41, has dots in columns 1 and 7.
                if ((c & (0x80 >> j)) != 0) {
                    painter.drawEllipse(j * cw + (cw - d) / 2, i * rh + rh / 4, d, d);
                }
            }
        }
        painter.end();
        m_picture = QPixmap::fromImage(pattern);
        m_pictureShape = DrawnPixels(pattern);
    }
    m_pictureAt = QPoint(rx, ry);
    return true;
}
