/*
 * Shows one logo tile per channel and turns drags and wheel turns into horizontal displacements
 * for others to apply. A press records the starting point, and moves while pressed report the
 * distance since the last report. The strip does not move itself in these handlers.
 */
#include "tv_guide_logo_icon_list.h"

#include "channel_display_texts.h"
#include "column_scroll_range.h"
#include "list_rows.h"

#include <QMouseEvent>
#include <QWheelEvent>

TvGuideLogoIconList::TvGuideLogoIconList(QWidget *) : ItemWidgetList(nullptr) {
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void TvGuideLogoIconList::AddItem(ChannelsItem *record) {
    if (record == nullptr) {
        AppendRow(this, nullptr);
        return;
    }
    AppendLogoTileRow(this, ChannelLogoText(record, QString::fromLatin1(kDefaultListLogo)));
}

void TvGuideLogoIconList::ClearItems() {
    const RowBatch batch(this);
    RemoveEveryRow(this);
}

void TvGuideLogoIconList::mousePressEvent(QMouseEvent *event) {
    // The mouse handlers call QWidget's version rather than the list's, which bypasses the list's
    // own selecting and clicking.
    QWidget::mousePressEvent(event);
    pressed_ = true;
    lastPosition_ = event->pos();
}

void TvGuideLogoIconList::mouseReleaseEvent(QMouseEvent *event) {
    QWidget::mouseReleaseEvent(event);
    pressed_ = false;
}

void TvGuideLogoIconList::mouseMoveEvent(QMouseEvent *event) {
    QWidget::mouseMoveEvent(event);
    if (!pressed_) {
        return;
    }
    // The displacement is a step, not the total since the press: going from x 100 to 92 and then
    // to 89 reports -8 and -3. That works only because the last position is moved up after each
    // report.
    emit IconListMouseMoveSig(lastPosition_, event->pos().x() - lastPosition_.x(), 0);
    lastPosition_ = event->pos();
}

void TvGuideLogoIconList::wheelEvent(QWheelEvent *event) {
    // A sideways pixel delta wins; otherwise the vertical angle is used as dx, so an ordinary
    // wheel moves the strip sideways. A notch of 120 gives a dx of 120.
    if (event->pixelDelta().x() != 0) {
        emit IconListMouseMoveSig(event->position().toPoint(), event->pixelDelta().x(), 0);
    } else if (event->angleDelta().y() != 0) {
        emit IconListMouseMoveSig(event->position().toPoint(), event->angleDelta().y(), 0);
    }
}

void TvGuideLogoIconList::updateGeometries() {
    // The base class sets the scroll range here, so the adjustment has to come after it.
    ItemWidgetList::updateGeometries();
    EndScrollRangeOnColumnEdge(this);
}
