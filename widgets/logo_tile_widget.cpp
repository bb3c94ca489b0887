/*
 * Defines the constructor of the abstract logo tile, which just passes the parent on.
 */
#include "logo_tile_widget.h"

LogoTileWidget::LogoTileWidget(QWidget *parent) : QWidget(parent) {}
