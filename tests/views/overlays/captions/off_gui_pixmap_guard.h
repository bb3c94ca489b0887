// Makes Qt's warning about pixmaps used off the GUI thread fatal in a test
// program (the render threads and the caption task must make images only);
// every other message goes on to the handler installed before.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_CAPTIONS_OFF_GUI_PIXMAP_GUARD_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_CAPTIONS_OFF_GUI_PIXMAP_GUARD_H

namespace tavello::test {

// Once, after QtTest has installed its own handler (in initTestCase).
void FailOnOffGuiPixmaps();

} // namespace tavello::test

#endif
