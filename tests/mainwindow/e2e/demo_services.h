// The demo band's services as the play list orders them (by channel
// number), with what their pictures show, and the play list of the
// running player as the scenarios read it.
#ifndef TAVELLO_TESTS_MAINWINDOW_E2E_DEMO_SERVICES_H
#define TAVELLO_TESTS_MAINWINDOW_E2E_DEMO_SERVICES_H

#include "picture_marks.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>
#include <vector>

class QWidget;

namespace tavello::test {

struct DemoServicePicture {
    QString name;
    uint32_t frequencyKhz;
    int plpId;
    // A radio service has no picture.
    bool video;
    // The marks of its test pattern; none (only more than one colour) for a
    // pattern without fixed colours.
    PictureMarks marks;
};

// All six services, in channel-number order.
std::vector<DemoServicePicture> DemoServicePictures();
// Their names in that order.
QStringList DemoServiceNames();
// The TV services on the band (the radio service left out).
int DemoTvServiceCount();

// The names of the running player's play list, in its order, and the row
// it marks as current.
QStringList PlayListNames();
int CurrentPlayListIndex();

// Waits until the render view shows the picture of the play list's current
// service, found by its name (PlayerHarness::WaitForPicture), or for a radio
// service no picture at all (not the one of the service before); what it
// did not show, empty once it did. The view is the render view unless
// another is given.
std::vector<std::string> WaitForCurrentServicePicture(const QString &shotName = QString(),
                                                      QWidget *view = nullptr);

// What a picture check found, on one line for a test's message.
QByteArray ProblemText(const std::vector<std::string> &problems);

} // namespace tavello::test

#endif
