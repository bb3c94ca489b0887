/*
 * Passes subtitle pixels through the module's PNG writer and decodes PNG bytes with libpng's
 * simplified read API, so a test can feed one result into the other. Failures come back in the
 * result, as error text or as an empty byte vector.
 */
#include "png_reader.h"

#include "st_os_table.h"

#include <png.h>

#include <cstring>

namespace tavello::test {

DecodedPng DecodePng(const Bytes &png) {
    DecodedPng decoded;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, png.data(), png.size()) == 0) {
        decoded.error = image.message;
        return decoded;
    }
    image.format = PNG_FORMAT_RGBA;
    decoded.width = image.width;
    decoded.height = image.height;
    decoded.pixels.resize(size_t{image.width} * image.height);
    // A row stride of 0 means tightly packed rows, which fits the vector of width * height
    // four-byte pixels.
    if (png_image_finish_read(&image, nullptr, decoded.pixels.data(), 0, nullptr) == 0) {
        decoded.error = image.message;
        png_image_free(&image);
        return decoded;
    }
    // A mere warning leaves ok true, though its text still lands in error.
    decoded.ok = (image.warning_or_error & PNG_IMAGE_ERROR) == 0;
    decoded.error = image.message;
    return decoded;
}

Bytes EncodePng(const SubtitleImageSource &source) {
    uint8_t *image = nullptr;
    uint32_t size = 0;
    if (subtitleBitmapToPng(&source, &image, &size) != 0) {
        return {};
    }
    Bytes png(image, image + size);
    ST_MemoryFree(image);
    return png;
}

} // namespace tavello::test
