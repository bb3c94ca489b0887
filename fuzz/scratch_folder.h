// A folder of the fuzz run for the files a target reads: made once under
// /tmp, removed when the run ends; each input replaces what it holds.
#ifndef TAVELLO_FUZZ_SCRATCH_FOLDER_H
#define TAVELLO_FUZZ_SCRATCH_FOLDER_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavello::fuzz {

// The folder's text, ending in "/" (SM_Init has run); the same on every call.
const std::string &ScratchFolder();

// Empties the folder and writes the input as its one file, name.
void PutOnlyFile(const std::string &name, const uint8_t *data, size_t size);

} // namespace tavello::fuzz

#endif
