// Writing a file so that a crash or a full disk never loses its previous
// version: the bytes go to "<path>.tmp" in the same folder, which then
// replaces the file.
#ifndef TAVELLO_SI_FILE_REPLACE_H
#define TAVELLO_SI_FILE_REPLACE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace tavello::si {

// path: UTF-8. True when the file now holds exactly the bytes; false when
// any step failed, with the old file untouched and no temporary file left.
bool replaceFileContents(const std::string &path, const uint8_t *bytes, size_t length);

} // namespace tavello::si

#endif
