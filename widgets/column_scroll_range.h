// The horizontal scroll range of a list whose rows stand side by side as
// columns of one width (flow left to right, no wrapping), such as the TV
// guide's logo row and its day pages.
#ifndef TAVELLO_WIDGETS_COLUMN_SCROLL_RANGE_H
#define TAVELLO_WIDGETS_COLUMN_SCROLL_RANGE_H

class QListWidget;

// Lets the list scroll on to the next column edge past the end of its rows,
// so that scrolled to its end it shows its first column whole (and its last
// one whole, with blank space after it) rather than a part of a column at
// its left edge. Lists that scroll together get the same range this way when
// their viewports differ by less than a column. Call it after the list has
// set its scroll ranges (updateGeometries); a list whose rows fit, or whose
// first row has no width, keeps its range.
void EndScrollRangeOnColumnEdge(QListWidget *list);

#endif
