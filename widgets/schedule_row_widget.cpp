/*
 * Hands the parent to QWidget; the row operations are left to subclasses.
 */
#include "schedule_row_widget.h"

ScheduleRowWidget::ScheduleRowWidget(QWidget *parent) : QWidget(parent) {}
