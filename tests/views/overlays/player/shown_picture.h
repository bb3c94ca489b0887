// What a label of the overlays shows: a picture, a running marquee.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_PLAYER_SHOWN_PICTURE_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_PLAYER_SHOWN_PICTURE_H

class KvLabel;
class QLabel;

// A picture that is not empty.
bool ShowsPicture(const QLabel &label);
// The marquee's timer runs.
bool MarqueeRuns(const KvLabel &label);

#endif
