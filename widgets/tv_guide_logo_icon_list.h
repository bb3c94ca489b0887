// The strip of channel logos on the PROGRAMS page of the TV guide. It never
// scrolls or selects by itself: pressing and dragging it, or turning the
// wheel over it, is reported as a horizontal displacement, which the guide
// applies to the strip and the day pages together.
#ifndef TAVELLO_WIDGETS_TV_GUIDE_LOGO_ICON_LIST_H
#define TAVELLO_WIDGETS_TV_GUIDE_LOGO_ICON_LIST_H

#include "item_widget_list.h"

#include <QPoint>

struct ChannelsItem;

class TvGuideLogoIconList : public ItemWidgetList {
    Q_OBJECT

public:
    // The parent is not passed on: the form's layout makes the list a
    // child.
    explicit TvGuideLogoIconList(QWidget *parent = nullptr);

    // A null record appends an empty row; the logo text is read now, the
    // tile made when the row comes into view.
    void AddItem(ChannelsItem *record);
    void ClearItems();

signals:
    void IconListMouseMoveSig(QPoint pos, int dx, int dy);

protected:
    // The scroll range ends on a column edge (column_scroll_range.h).
    void updateGeometries() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool pressed_ = false;
    QPoint lastPosition_;
};

#endif
