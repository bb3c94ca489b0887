/*
 * Defines the constructor of the abstract play-list row, which just passes the parent on.
 */
#include "play_list_row_widget.h"

PlayListRowWidget::PlayListRowWidget(QWidget *parent) : QWidget(parent) {}
