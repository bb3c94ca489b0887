/*
 * Gives the abstract tile its constructor, which only passes the parent on.
 */
#include "guide_tile_widget.h"

GuideTileWidget::GuideTileWidget(QWidget *parent) : QWidget(parent) {}
