// Teletext runs read back as text, and the controller's page view written
// out as a PNG for a person to look at; the page view's text is read by
// teletext_page_text.h.
#ifndef TAVELLO_TESTS_PLAY_TELETEXT_VIEW_H
#define TAVELLO_TESTS_PLAY_TELETEXT_VIEW_H

#include "recording_controller.h"
#include "teletext_page_text.h"

#include <array>
#include <string>
#include <vector>

namespace tavello::test::teletext {

// The cells of the glyph run in a teletext image of height 20 (or 40, each
// row twice) whose background is the colour of its top-left pixel.
std::u16string ReadRunText(const std::vector<std::array<uint8_t, 4>> &pixels, uint32_t width,
                           uint32_t height);

// The page view as a PNG in the palette of the open teletext mode.
Bytes SnapshotPng(const TeletextPlanes &planes);
// Writes the bytes into the test-artifact folder of the build; its path.
std::string WriteArtifact(const std::string &name, const Bytes &bytes);

} // namespace tavello::test::teletext

#endif
