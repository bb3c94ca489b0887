/*
 * Draws the skin's glyphs and word marks in code and saves them as PNG files. Each picture
 * function takes a canvas from TransparentCanvas, opens a GlyphPainter on it, draws in pixel
 * coordinates and returns the image. WriteSheetPictures calls these functions and pairs each
 * result with its path below kImages. Pen and brush carry over from one step to the next, so the
 * order of Stroke() and Fill() calls decides what is outlined and what is filled. Pictures with
 * letters use SemiboldFont, so RegisterSkinFonts has to run first unless the system has that font.
 */
#include "sheet_pictures.h"

#include "fitted_text.h"
#include "picture_files.h"
#include "skin_colours.h"
#include "skin_fonts.h"
#include "transparent_canvas.h"

#include <QPainter>
#include <QPainterPath>

namespace tavello::skingen {

namespace {

// Relative to the root folder that PictureFiles puts in front; the trailing slash lets folder and
// file names be appended directly.
const QString kImages = QStringLiteral("Resources/skin/image/");

// A painter with antialiasing and round line ends, ready to draw glyphs.
class GlyphPainter : public QPainter {
public:
    explicit GlyphPainter(QImage *image) : QPainter(image) {
        setRenderHint(QPainter::Antialiasing);
        setBrush(Qt::NoBrush);
    }
    // Changes the pen alone. A brush set by an earlier Fill() stays, so a rectangle or ellipse
    // drawn afterwards is filled as well as outlined; lines, polylines and arcs ignore the brush.
    void Stroke(const QColor &colour, double width) {
        setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    }
    // Without a pen a shape ends exactly at its geometry, with no half line width added around it.
    // Text is drawn with the pen too, so setPen() is needed before drawText() after this call.
    void Fill(const QColor &colour) {
        setPen(Qt::NoPen);
        setBrush(colour);
    }
};

// Takes just the alpha from the given colour; red, green and blue come from kTrack. Opaque kText
// gives 255 / 2 = 127, the half-transparent grey of the "-disabled" stream icons.
QColor Dimmed(const QColor &colour) {
    QColor dimmed = kTrack;
    dimmed.setAlpha(colour.alpha() / 2);
    return dimmed;
}

// The play mark of the word mark: a rounded triangle in a ring.
void DrawPlayMark(GlyphPainter &painter, const QRectF &box) {
    painter.Fill(kAccent);
    painter.drawEllipse(box);
    QPainterPath triangle;
    const QPointF c = box.center();
    // All sizes follow the box width, so one drawing serves the 41 and the 21 pixel mark. At 41, r
    // is 10.66 and the triangle reaches from 7.5 left of the centre to 11.2 right of it; the
    // longer reach on the right balances the broad back edge.
    const double r = box.width() * 0.26;
    triangle.moveTo(c + QPointF(-r * 0.7, -r));
    triangle.lineTo(c + QPointF(r * 1.05, 0));
    triangle.lineTo(c + QPointF(-r * 0.7, r));
    triangle.closeSubpath();
    // The outline has the colour of the filling and round joins, which is what rounds the corners.
    // At a box width of 41 it is 2.46 wide and so enlarges the triangle by 1.23 on each side.
    painter.setPen(QPen(kText, box.width() * 0.06, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(kText);
    painter.drawPath(triangle);
}

// A roof antenna with its elements and two waves, drawn into box.
void DrawAntenna(GlyphPainter &painter, const QRectF &box, const QColor &colour) {
    const double w = box.width();
    const double h = box.height();
    const double line = w * 0.05;
    // Turns fractions of the box into pixels, so that the drawing scales with the box; y counts
    // downwards from the top edge.
    auto at = [&box, w, h](double x, double y) {
        return QPointF(box.left() + x * w, box.top() + y * h);
    };
    painter.Stroke(colour, line);
    painter.drawLine(at(0.42, 0.45), at(0.42, 0.96)); // mast
    painter.drawLine(at(0.28, 0.96), at(0.56, 0.96)); // foot
    painter.drawLine(at(0.10, 0.45), at(0.74, 0.45)); // boom
    // Five rods from x 0.14 to 0.70, inside the boom's 0.10 to 0.74. Their half length falls from
    // 0.16 to 0.08, so the antenna tapers towards the waves.
    for (int element = 0; element < 5; ++element) {
        const double x = 0.14 + element * 0.14;
        const double reach = 0.16 - element * 0.02;
        painter.drawLine(at(x, 0.45 - reach), at(x, 0.45 + reach));
    }
    painter.Stroke(kAccent, line);
    // Both arcs share the centre (0.82, 0.2), with radii 0.12 and 0.22. Qt counts angles in
    // sixteenths of a degree, anticlockwise from three o'clock, so 200 to 270 degrees is the lower
    // left part, facing the rods. The larger circle would pass the box's right edge (0.82 + 0.22 =
    // 1.04), but this part of it stays inside.
    for (int wave = 0; wave < 2; ++wave) {
        const double r = 0.12 + wave * 0.1;
        const QRectF arc(box.left() + (0.82 - r) * w, box.top() + (0.2 - r) * h, 2 * r * w,
                         2 * r * h);
        painter.drawArc(arc, 200 * 16, 70 * 16);
    }
}

// A kind other than 0 to 2 gives the close cross; WriteSheetPictures passes 3 for it.
QImage TitleButton(int kind) {
    QImage image = TransparentCanvas(33, 20);
    GlyphPainter painter(&image);
    // Lines on half pixels, so that they fall on whole pixels.
    painter.Stroke(kText, 1.2);
    // Whole-number offsets from this centre keep the coordinates on halves: the minimise line lies
    // at y 10.5 + 4 = 14.5, the middle of pixel row 14.
    const QPointF c(16.5, 10.5);
    switch (kind) {
    case 0: // minimise
        painter.drawLine(c + QPointF(-5, 4), c + QPointF(5, 4));
        break;
    case 1: // maximise
        painter.drawRect(QRectF(c.x() - 5, c.y() - 5, 10, 10));
        break;
    case 2: // restore
        painter.drawRect(QRectF(c.x() - 5, c.y() - 3, 8, 8));
        // Just the visible edges of the window behind, which is the front one moved by (2, -2).
        // The line starts on the front window's top edge and ends on its right edge, so nothing
        // crosses the front window.
        painter.drawPolyline(QPolygonF({c + QPointF(-3, -3), c + QPointF(-3, -5),
                                        c + QPointF(5, -5), c + QPointF(5, 3), c + QPointF(3, 3)}));
        break;
    default: // close
        painter.drawLine(c + QPointF(-5, -5), c + QPointF(5, 5));
        painter.drawLine(c + QPointF(5, -5), c + QPointF(-5, 5));
        break;
    }
    return image;
}

QImage HelpIcon() {
    QImage image = TransparentCanvas(26, 26);
    GlyphPainter painter(&image);
    painter.Fill(kAccent);
    painter.drawEllipse(QRectF(1, 1, 24, 24));
    painter.setFont(SemiboldFont(17));
    // Fill() left the painter without a pen, and QPainter draws no text then.
    painter.setPen(kText);
    // The text box spans y 0 to 25, so its middle is 12.5, half a pixel above the middle of the
    // disc at 13.
    painter.drawText(QRectF(1, 0, 24, 25), Qt::AlignCenter, QStringLiteral("?"));
    return image;
}

QImage CloseIcon() {
    QImage image = TransparentCanvas(24, 24);
    GlyphPainter painter(&image);
    painter.Stroke(kText, 2.4);
    painter.drawLine(QPointF(5, 5), QPointF(19, 19));
    painter.drawLine(QPointF(19, 5), QPointF(5, 19));
    return image;
}

QImage ComboArrow() {
    QImage image = TransparentCanvas(12, 8);
    GlyphPainter painter(&image);
    painter.Stroke(kText, 1.8);
    painter.drawPolyline(QPolygonF({QPointF(1.5, 2), QPointF(6, 6.2), QPointF(10.5, 2)}));
    return image;
}

// The volume slider's track; the slider's style uses only its height.
QImage VolumeTrack() {
    QImage image = TransparentCanvas(10, 200);
    GlyphPainter painter(&image);
    painter.Fill(QColor(0, 0, 0));
    // The radius is half the bar's width of 6, which makes both ends half circles.
    painter.drawRoundedRect(QRectF(2, 0, 6, 200), 3, 3);
    return image;
}

QImage StatusBadge(const QColor &patch, bool tick) {
    QImage image = TransparentCanvas(100, 100);
    GlyphPainter painter(&image);
    painter.Fill(patch);
    painter.drawEllipse(QRectF(2, 2, 96, 96));
    // The patch brush is still set here, but the tick and the cross consist of open lines, which
    // are not filled.
    painter.Stroke(kText, 9);
    if (tick) {
        painter.drawPolyline(QPolygonF({QPointF(28, 52), QPointF(44, 67), QPointF(73, 36)}));
    } else {
        painter.drawLine(QPointF(33, 33), QPointF(67, 67));
        painter.drawLine(QPointF(67, 33), QPointF(33, 67));
    }
    return image;
}

QImage UsbStick() {
    QImage image = TransparentCanvas(100, 100);
    GlyphPainter painter(&image);
    // The two outlines come before the first Fill(), while the brush is still empty; drawn later
    // they would become solid shapes.
    painter.Stroke(kText, 4);
    painter.drawRoundedRect(QRectF(34, 34, 32, 58), 7, 7); // body
    painter.drawRect(QRectF(40, 8, 20, 26));               // connector
    painter.Fill(kText);
    painter.drawRect(QRectF(44, 15, 4, 5));
    painter.drawRect(QRectF(52, 15, 4, 5));
    painter.Fill(kAccent);
    painter.drawEllipse(QPointF(50, 80), 4, 4); // its light
    return image;
}

QImage AntennaPicture(int width, int height) {
    QImage image = TransparentCanvas(width, height);
    GlyphPainter painter(&image);
    // The square is sized by the shorter side and centred. For 450 x 335 the side is 335 * 0.92 =
    // 308.2, which leaves 70.9 free on the left and right and 13.4 above and below.
    const double side = std::min(width, height) * 0.92;
    DrawAntenna(painter, QRectF((width - side) / 2, (height - side) / 2, side, side), kText);
    return image;
}

QImage SearchOption() {
    QImage image = TransparentCanvas(32, 32);
    GlyphPainter painter(&image);
    painter.Stroke(kAccent, 3);
    painter.drawEllipse(QRectF(4, 4, 17, 17));
    painter.drawLine(QPointF(19, 19), QPointF(28, 28));
    return image;
}

QImage ListOption() {
    QImage image = TransparentCanvas(32, 32);
    GlyphPainter painter(&image);
    painter.Stroke(kAccent, 3);
    for (int row = 0; row < 3; ++row) {
        const double y = 8 + row * 8;
        // With a round cap a single point becomes a round dot as wide as the pen, here 3 pixels.
        painter.drawPoint(QPointF(5, y));
        painter.drawLine(QPointF(11, y), QPointF(28, y));
    }
    return image;
}

// The kinds follow the order of the streams array in WriteSheetPictures, which takes the file
// names from it; a change to one order needs the same change in the other.
QImage StreamIcon(int kind, const QColor &colour) {
    QImage image = TransparentCanvas(28, 22);
    GlyphPainter painter(&image);
    painter.Stroke(colour, 1.8);
    switch (kind) {
    case 0: // subtitles: a screen with two lines of text
        painter.drawRoundedRect(QRectF(2, 2, 24, 18), 3, 3);
        painter.drawLine(QPointF(7, 11), QPointF(21, 11));
        painter.drawLine(QPointF(9, 15), QPointF(19, 15));
        break;
    case 1: { // audio: a note
        painter.drawLine(QPointF(12, 16), QPointF(12, 4));
        painter.drawLine(QPointF(12, 4), QPointF(20, 2.5));
        painter.drawLine(QPointF(20, 2.5), QPointF(20, 14));
        // The note heads are filled without an outline. Each reaches 0.7 past its stem (9.5 + 3.2
        // = 12.7 against 12), so head and stem join without a gap.
        painter.Fill(colour);
        painter.drawEllipse(QPointF(9.5, 16.5), 3.2, 2.6);
        painter.drawEllipse(QPointF(17.5, 14.5), 3.2, 2.6);
        break;
    }
    default: // teletext: a page of blocks
        painter.drawRoundedRect(QRectF(2, 2, 24, 18), 3, 3);
        painter.Fill(colour);
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 4; ++column) {
                // Leaves gaps in the grid so that it resembles a page rather than a solid block:
                // column 2 in the first row, column 1 in the second, columns 0 and 3 in the third.
                // Eight of the twelve blocks remain.
                if ((row + column) % 3 != 2) {
                    painter.drawRect(QRect(6 + column * 4, 6 + row * 4, 3, 2));
                }
            }
        }
        break;
    }
    return image;
}

QImage Speaker(bool muted) {
    QImage image = TransparentCanvas(44, 36);
    GlyphPainter painter(&image);
    painter.Fill(kText);
    // The body is the same in both pictures and centred on y 18, the height on which the waves and
    // the cross are centred too.
    painter.drawPolygon(QPolygonF({QPointF(4, 13), QPointF(11, 13), QPointF(20, 5), QPointF(20, 31),
                                   QPointF(11, 23), QPointF(4, 23)}));
    if (muted) {
        painter.Stroke(kText, 3);
        painter.drawLine(QPointF(27, 12), QPointF(39, 24));
        painter.drawLine(QPointF(39, 12), QPointF(27, 24));
    } else {
        painter.Stroke(kAccent, 3);
        // From -50 degrees over 100 degrees is the right-hand part of the ellipse, even above and
        // below three o'clock. The two arcs reach x 28 and x 38.
        painter.drawArc(QRectF(14, 10, 14, 16), -50 * 16, 100 * 16);
        painter.drawArc(QRectF(12, 4, 26, 28), -50 * 16, 100 * 16);
    }
    return image;
}

QImage MailIcon(const QString &letter) {
    QImage image = TransparentCanvas(96, 80);
    GlyphPainter painter(&image);
    painter.Fill(kNavyPanel);
    painter.drawRoundedRect(QRectF(2, 10, 78, 66), 10, 10);
    painter.Stroke(kText, 3.5);
    // The panel brush is still set, so the envelope is filled as well, in the colour already
    // behind it; just its outline shows.
    painter.drawRoundedRect(QRectF(14, 24, 54, 38), 3, 3);
    painter.drawPolyline(QPolygonF({QPointF(15, 26), QPointF(41, 46), QPointF(67, 26)}));
    painter.Fill(kAccent);
    painter.drawEllipse(QRectF(62, 2, 32, 32));
    painter.setFont(SemiboldFont(20));
    painter.setPen(kText);
    // The letter's box starts one pixel above the badge's, which lifts the letter slightly.
    painter.drawText(QRectF(62, 1, 32, 32), Qt::AlignCenter, letter);
    return image;
}

QImage TeletextTool(int kind) {
    QImage image = TransparentCanvas(20, 20);
    GlyphPainter painter(&image);
    painter.Stroke(kText, 1.8);
    switch (kind) {
    case 0: // home page
        painter.drawPolyline(QPolygonF({QPointF(2.5, 10), QPointF(10, 3), QPointF(17.5, 10)}));
        painter.drawPolyline(
            QPolygonF({QPointF(5, 8.5), QPointF(5, 17), QPointF(15, 17), QPointF(15, 8.5)}));
        break;
    case 1: // previous page
        painter.drawPolyline(QPolygonF({QPointF(12.5, 4), QPointF(6.5, 10), QPointF(12.5, 16)}));
        break;
    case 2: // next page
        painter.drawPolyline(QPolygonF({QPointF(7.5, 4), QPointF(13.5, 10), QPointF(7.5, 16)}));
        break;
    default: { // last viewed page: a turning arrow
        // The arc starts at 100 degrees and runs 250 degrees anticlockwise, leaving the gap at the
        // upper right. Its start, (8.96, 4.09) on the radius of 6 around (10, 10), is next to the
        // arrowhead's corner at (8.5, 4); move both together.
        painter.drawArc(QRectF(4, 4, 12, 12), 100 * 16, 250 * 16);
        painter.drawPolyline(QPolygonF({QPointF(3, 3.5), QPointF(8.5, 4), QPointF(7, 9)}));
        break;
    }
    }
    return image;
}

} // namespace

QImage Chevron(int width, int height, bool right) {
    QImage image = TransparentCanvas(width, height);
    GlyphPainter painter(&image);
    // 16 percent of the width, but at least 2 so that a narrow chevron stays visible: 3.2 at width
    // 20 and 2.4 at width 15.
    const double line = std::max(2.0, width * 0.16);
    painter.Stroke(kAccent, line);
    // The round caps and joins reach half a line width past the points, so an inset of a full line
    // width keeps the stroke off the picture's edge.
    const double inset = line;
    const double tipX = right ? width - inset : inset;
    // The tail lies a fifth of the width in from the side opposite the tip. At width 20 the right
    // chevron has its tail at 7.2 and its tip at 16.8; the left one mirrors this with 12.8 and
    // 3.2.
    const double tailX = right ? inset + width * 0.2 : width - inset - width * 0.2;
    painter.drawPolyline(QPolygonF(
        {QPointF(tailX, inset), QPointF(tipX, height / 2.0), QPointF(tailX, height - inset)}));
    return image;
}

QImage WordMark() {
    QImage image = TransparentCanvas(338, 49);
    GlyphPainter painter(&image);
    DrawPlayMark(painter, QRectF(4, 4, 41, 41));
    // Starts 10 pixels after the mark, which ends at x 45, and stops 4 pixels before the right
    // edge, the same margin as on the left of the mark.
    const QRectF textBox(55, 2, 279, 45);
    const QString name = QStringLiteral("Tavello TV");
    painter.setFont(SemiboldFont(FitText(name, textBox.size(), 1, 32, 10).pixelSize));
    painter.setPen(kText);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, name);
    return image;
}

QImage VerticalWordMark() {
    QImage image = TransparentCanvas(25, 289);
    GlyphPainter painter(&image);
    // Drawn lying, as a 289 x 25 picture, then turned to read bottom to top.
    painter.translate(0, 289);
    // Together with the shift before it, this sends a point (x, y) of the lying picture to (y, 289
    // - x). The mark at x 3 to 24 lands at y 286 to 265, at the foot, and the text goes up from y
    // 259. Turning first would make the shift follow the turned axes and move the drawing off the
    // canvas.
    painter.rotate(-90);
    DrawPlayMark(painter, QRectF(3, 2, 21, 21));
    const QRectF textBox(30, 1, 200, 23);
    const QString name = QStringLiteral("Tavello TV");
    painter.setFont(SemiboldFont(FitText(name, textBox.size(), 1, 17, 8).pixelSize));
    painter.setPen(kText);
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter, name);
    return image;
}

// A failed picture does not stop the rest: Save() notes the failure in the PictureFiles object and
// the next picture is tried, so the caller should look at Errors() afterwards.
void WriteSheetPictures(PictureFiles &files) {
    files.Save(Chevron(20, 40, false), kImages + QStringLiteral("Initial/arrow-left.png"));
    files.Save(Chevron(20, 40, true), kImages + QStringLiteral("Initial/arrow-right.png"));

    files.Save(VolumeTrack(), kImages + QStringLiteral("SimpleInfo/volume-black.png"));

    files.Save(HelpIcon(), kImages + QStringLiteral("Common/help.png"));
    files.Save(CloseIcon(), kImages + QStringLiteral("Common/close.png"));
    files.Save(ComboArrow(), kImages + QStringLiteral("Common/combo-arrow.png"));

    const QString main = kImages + QStringLiteral("KvPlayerClass/");
    files.Save(TitleButton(0), main + QStringLiteral("title-minimise.png"));
    files.Save(TitleButton(1), main + QStringLiteral("title-maximise.png"));
    files.Save(TitleButton(2), main + QStringLiteral("title-restore.png"));
    files.Save(TitleButton(3), main + QStringLiteral("title-close.png"));
    files.Save(WordMark(), main + QStringLiteral("wordmark.png"));
    files.Save(VerticalWordMark(), main + QStringLiteral("wordmark-vertical.png"));

    const QString layer = kImages + QStringLiteral("Layer/");
    files.Save(StatusBadge(kAccent, true), layer + QStringLiteral("tick.png"));
    files.Save(StatusBadge(kFailure, false), layer + QStringLiteral("cross.png"));
    files.Save(UsbStick(), layer + QStringLiteral("usb-stick.png"));
    files.Save(AntennaPicture(100, 100), layer + QStringLiteral("antenna.png"));
    files.Save(SearchOption(), layer + QStringLiteral("option-search.png"));
    files.Save(ListOption(), layer + QStringLiteral("option-list.png"));

    files.Save(AntennaPicture(450, 335), kImages + QStringLiteral("AutoSearchView/antenna.png"));

    const QString media = kImages + QStringLiteral("MediaInfoView/");
    const char *streams[] = {"subtitle", "audio", "teletext"};
    // Writes two files for each stream, such as "audio.png" in white and "audio-disabled.png" in
    // the dimmed grey.
    for (int kind = 0; kind < 3; ++kind) {
        const QString name = QString::fromLatin1(streams[kind]);
        files.Save(StreamIcon(kind, kText), media + name + QStringLiteral(".png"));
        files.Save(StreamIcon(kind, Dimmed(kText)), media + name + QStringLiteral("-disabled.png"));
    }

    files.Save(Speaker(false), kImages + QStringLiteral("VioceContralBt/volume.png"));
    files.Save(Speaker(true), kImages + QStringLiteral("VioceContralBt/mute.png"));

    files.Save(MailIcon(QStringLiteral("A")),
               kImages + QStringLiteral("MailMessageNotifyView/mail-a.png"));
    files.Save(MailIcon(QStringLiteral("M")),
               kImages + QStringLiteral("MailMessageNotifyView/mail-m.png"));

    const QString teletext = kImages + QStringLiteral("KvTeletextView/");
    files.Save(TeletextTool(0), teletext + QStringLiteral("home.png"));
    files.Save(TeletextTool(1), teletext + QStringLiteral("prev.png"));
    files.Save(TeletextTool(2), teletext + QStringLiteral("next.png"));
    files.Save(TeletextTool(3), teletext + QStringLiteral("back.png"));

    files.Save(Chevron(15, 22, false), kImages + QStringLiteral("TvGuideView/arrow-left.png"));
    files.Save(Chevron(15, 22, true), kImages + QStringLiteral("TvGuideView/arrow-right.png"));
}

} // namespace tavello::skingen
