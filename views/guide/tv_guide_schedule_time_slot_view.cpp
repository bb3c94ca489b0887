/*
 * Paints text boxes over a solid band and remembers which one is selected. SetTimeSlots replaces
 * the boxes and asks for a repaint only on a change; the selection is set separately through
 * SelectTimeSlotAt. Both hit tests look at x alone and share SlotIndexAt. paintEvent combines the
 * boxes with the selected index.
 */
#include "tv_guide_schedule_time_slot_view.h"

#include "tv_guide_schedule_list_item.h"

#include <QPainter>

namespace {

const QColor kBandColour(QStringLiteral("#21314d"));
const QColor kSelectedColour(QStringLiteral("#9098a6"));
// The list's insets that the band covers on the left and right.
constexpr int kLeftInset = 70;
constexpr int kRightInset = 50;

} // namespace

TvGuideScheduleTimeSlotView::TvGuideScheduleTimeSlotView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_Hover);
}

namespace {

// Boxes are compared in order and by each field of TimeSlotInfo. A field added there has to be
// compared here too, or a change in it alone would not be painted.
bool SameTimeSlots(const QList<TimeSlotInfo> &a, const QList<TimeSlotInfo> &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        if (a.at(i).position != b.at(i).position || a.at(i).width != b.at(i).width ||
            a.at(i).height != b.at(i).height || a.at(i).text != b.at(i).text) {
            return false;
        }
    }
    return true;
}

} // namespace

void TvGuideScheduleTimeSlotView::SetTimeSlots(const QList<TimeSlotInfo> &timeSlots) {
    // The strip is see-through: a repaint also paints the columns under it,
    // so boxes that did not change (a refill of a column out of sight) are
    // not painted again.
    if (SameTimeSlots(m_slots, timeSlots)) {
        return;
    }
    // m_nSelected is left as it is: the highlight goes to whichever box now has that index, and to
    // none if the list has become too short.
    m_slots.clear();
    m_slots.append(timeSlots);
    update();
}

int TvGuideScheduleTimeSlotView::SlotIndexAt(int x) const {
    for (int i = 0; i < m_slots.size(); ++i) {
        const TimeSlotInfo &slot = m_slots.at(i);
        // The right edge is exclusive: a box at x 100 with width 50 spans 100 to 149, and 150
        // belongs to a neighbour that starts there.
        if (slot.position.x() <= x && x < slot.position.x() + slot.width) {
            return i;
        }
    }
    return -1;
}

void TvGuideScheduleTimeSlotView::SelectTimeSlotAt(const QPoint &point) {
    const int index = SlotIndexAt(point.x());
    if (index < 0) {
        return;
    }
    m_nSelected = index;
    update();
}

bool TvGuideScheduleTimeSlotView::IsNowTimeSlotAt(const QPoint &point) const {
    const int index = SlotIndexAt(point.x());
    return index >= 0 && m_slots.at(index).text.startsWith(tr("NOW"));
}

void TvGuideScheduleTimeSlotView::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBandColour);
    painter.drawRect(0, 0, w, h);
    if (m_slots.isEmpty()) {
        return;
    }
    QFont font(QStringLiteral("Open Sans Semibold"));
    font.setPointSize(12);
    for (int i = 0; i < m_slots.size(); ++i) {
        const TimeSlotInfo &slot = m_slots.at(i);
        const QRect box(slot.position.x(), slot.position.y(), slot.width, slot.height);
        if (i == m_nSelected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(kSelectedColour);
            painter.drawRect(box);
        }
        // Set anew for each box, because highlighting the selected one switches the pen off and
        // the text is drawn with the pen.
        painter.setPen(
            QPen(QColor(255, 255, 255, 255), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setFont(font);
        if (slot.text == QLatin1String(kBlankCellText)) {
            painter.drawText(box, Qt::AlignCenter, tr("No data"));
        } else {
            painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, slot.text);
        }
    }
    // Painted last so that the insets cover boxes and text that reach under them; at a width of
    // 800 the right one starts at 750.
    painter.setPen(Qt::NoPen);
    painter.setBrush(kBandColour);
    painter.drawRect(0, 0, kLeftInset, h);
    painter.drawRect(w - kRightInset, 0, kRightInset, h);
}

void TvGuideScheduleTimeSlotView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
}
