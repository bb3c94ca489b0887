// The language table shared by the play task and the user interface's
// language labels: ISO 639 codes to the indexes 1-16.
#ifndef TAVELLO_PLAY_PLAY_LANGUAGE_H
#define TAVELLO_PLAY_PLAY_LANGUAGE_H

#include <cstdint>

namespace tavello::play {

// The index of the three code bytes (a code shorter than three letters ends
// in 0), or 0 when no row holds the code.
uint32_t languageIndexOf(const uint8_t code[3]);

} // namespace tavello::play

#endif
