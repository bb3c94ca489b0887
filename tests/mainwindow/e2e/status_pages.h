// The pages over the video area that say what the picture lacks, as the
// scenarios find them in the running player.
#ifndef TAVELLO_TESTS_MAINWINDOW_E2E_STATUS_PAGES_H
#define TAVELLO_TESTS_MAINWINDOW_E2E_STATUS_PAGES_H

class Layer;
class NoSignalLayer;

namespace tavello::test {

// A status layer shown on its no-stick page; null while none is.
Layer *ShownNoStickPage();
// A status layer shown on its no-signal page (the channel search and the
// saved-list chooser); null while none is.
Layer *ShownNoSignalPage();
// The overlay over the picture while the tuner has no lock.
NoSignalLayer &NoSignalOverlay();

} // namespace tavello::test

#endif
