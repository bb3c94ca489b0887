// The registry of the views' fixture states that viewshot can draw. Each
// area registers its views' states in a function of its own, which
// viewshot's main calls; a state builds its view with fixture data into the
// host, a widget the size of the picture that shows the dark stand-in of
// the video.
#ifndef TAVELLO_TOOLS_VIEWSHOT_VIEW_STATES_H
#define TAVELLO_TOOLS_VIEWSHOT_VIEW_STATES_H

#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

struct ViewState {
    QString view;  // the view's class name
    QString state; // the fixture state's name
    QSize size;    // the picture's size when none is asked for
    // Builds the view as a child of host and places it; the display
    // language is English when it starts.
    std::function<void(QWidget *host)> build;
};

void RegisterViewState(ViewState state);
const std::vector<ViewState> &RegisteredViewStates();

// The states of the shared widgets (channels button, volume slider).
void RegisterWidgetStates();
// The player's overlays and menus.
void RegisterOverlayStates();

// The states of the status layer, its chooser, the found-channel row and
// the no-signal overlay.
void RegisterStatusStates();
// The CI menu pages and enquiry, the CA mail views, the fingerprint overlay
// and the service information view.
void RegisterCiCaStates();
// The states of the TV guide's tiles, day page, accordion and page.
void RegisterGuideStates();
// The channel sorting page and the event details page.
void RegisterSortingDetailsStates();
// The media information panel and its popups, the teletext view and the
// subtitle overlay.
void RegisterCaptionStates();
// The start screen's pages and its save-list box.
void RegisterStartScreenStates();
// The programme search page.
void RegisterSearchStates();
// The settings menu, its sub-menu and pages, and the help pages.
void RegisterSettingsStates();
// The automatic and manual channel-search screens and the chooser.
void RegisterScanScreensStates();

#endif
