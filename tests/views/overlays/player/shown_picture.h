// Whether a label shows a picture that is not empty.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_PLAYER_SHOWN_PICTURE_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_PLAYER_SHOWN_PICTURE_H

class QLabel;

bool ShowsPicture(const QLabel &label);

#endif
