/*
 * Keeps a record of caption drawing calls for tests to inspect while caption tasks are still
 * running. Register passes this object as the context of static callbacks, which turn it back into
 * a reference through Of and store what they receive. One mutex guards the lists, the counters,
 * the page view and the image check. Readers get copies made under that mutex, so a returned list
 * does not change when later calls arrive.
 */
#include "recording_controller.h"

#include "runtime/sm_time.h"
#include "wait_until.h"

namespace tavello::test {
namespace {

RecordingController &Of(void *context) {
    return *static_cast<RecordingController *>(context);
}

// Copies width x height bytes of each source plane to the page view at
// (x, y), clipped to it.
void CopyToPlanes(TeletextPlanes &planes, const Bitmap_T &bitmap, uint32_t x, uint32_t y) {
    // Rows and columns past the view are dropped, not wrapped: in a view of 500 rows, a bitmap of
    // 20 rows at y 490 has only its first 10 copied.
    for (uint32_t row = 0; row < bitmap.height && y + row < kTeletextViewHeight; ++row) {
        for (uint32_t column = 0; column < bitmap.width && x + column < kTeletextViewWidth;
             ++column) {
            size_t from = size_t{row} * bitmap.width + column;
            size_t to = size_t{y + row} * kTeletextViewWidth + x + column;
            planes.indexes[to] = bitmap.pixels[from];
            planes.mask[to] = bitmap.mask[from];
        }
    }
}

} // namespace

// Initialisation of a local static runs once even if several threads get here together. Only the
// pointer is static, so no destructor runs for the object at exit.
RecordingController &RecordingController::Instance() {
    static RecordingController *controller = new RecordingController;
    return *controller;
}

void RecordingController::Register() {
    ST_SetOsdShowCallback(this, Show);
    ST_SetOsdHideCallback(this, Hide);
    ST_SetOsdOpenCallback(this, Open);
    ST_SetOsdCloseCallback(this, Close);
    ST_SetTransparentBoxCallback(this, TransparentBox);
    ST_SetDrawSubtitleBmpCallback(this, DrawSubtitleBmp);
    ST_SetFillBoxCallback(this, FillBox);
    ST_SetDrawBitmapCallback(this, DrawBitmap);
}

// The check set by OnImage stays installed; only the recorded data is reset.
void RecordingController::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    images_.clear();
    boxes_.clear();
    counts_ = OsdCounts{};
    planes_ = TeletextPlanes{};
    bitmaps_.clear();
    fills_.clear();
}

std::vector<ShownImage> RecordingController::Images() const {
    return Locked(images_);
}

std::vector<ClearedBox> RecordingController::Boxes() const {
    return Locked(boxes_);
}

TeletextPlanes RecordingController::Planes() const {
    return Locked(planes_);
}

std::vector<DrawnBitmap> RecordingController::Bitmaps() const {
    return Locked(bitmaps_);
}

std::vector<FilledBox> RecordingController::Fills() const {
    return Locked(fills_);
}

OsdCounts RecordingController::Counts() const {
    return Locked(counts_);
}

// Each poll copies the list under the lock and releases it again, so DrawSubtitleBmp can add
// images between polls. More images than count also satisfy the wait.
bool RecordingController::WaitForImages(size_t count, std::chrono::milliseconds timeout) const {
    return WaitUntil(
        std::to_string(count) + " shown images", [&] { return Images().size() >= count; }, timeout);
}

// Replaces the earlier check. An empty function turns checking off, because DrawSubtitleBmp tests
// it before the call.
void RecordingController::OnImage(std::function<void(const ShownImage &)> check) {
    std::lock_guard<std::mutex> lock(mutex_);
    check_ = std::move(check);
}

void RecordingController::Show(void *context) {
    std::lock_guard<std::mutex> lock(Of(context).mutex_);
    ++Of(context).counts_.show;
}

void RecordingController::Hide(void *context) {
    std::lock_guard<std::mutex> lock(Of(context).mutex_);
    ++Of(context).counts_.hide;
}

void RecordingController::Open(void *context) {
    std::lock_guard<std::mutex> lock(Of(context).mutex_);
    ++Of(context).counts_.open;
}

void RecordingController::Close(void *context) {
    std::lock_guard<std::mutex> lock(Of(context).mutex_);
    ++Of(context).counts_.close;
}

int RecordingController::TransparentBox(void *context, const Rect_T *rect) {
    std::lock_guard<std::mutex> lock(Of(context).mutex_);
    Of(context).boxes_.push_back(ClearedBox{*rect, SM_GetTickCount64()});
    return 0;
}

// Right and bottom edges are exclusive: x 10 with width 5 paints columns 10 to 14. The planes keep
// only the low byte of the colour, so 0x1F02 is painted as 2, while the entry in fills_ keeps the
// whole value.
void RecordingController::FillBox(void *context, const Rect_T *rect, uint32_t colour) {
    std::lock_guard<std::mutex> lock(Of(context).mutex_);
    Of(context).fills_.push_back(FilledBox{*rect, colour});
    TeletextPlanes &planes = Of(context).planes_;
    for (uint32_t y = rect->y; y < uint32_t{rect->y} + rect->height && y < kTeletextViewHeight;
         ++y) {
        for (uint32_t x = rect->x; x < uint32_t{rect->x} + rect->width && x < kTeletextViewWidth;
             ++x) {
            planes.indexes[size_t{y} * kTeletextViewWidth + x] = static_cast<uint8_t>(colour);
            planes.mask[size_t{y} * kTeletextViewWidth + x] = 0;
        }
    }
}

void RecordingController::DrawBitmap(void *context, uint16_t /*displayWidth*/,
                                     uint16_t /*displayHeight*/, uint16_t x, uint16_t y,
                                     const Bitmap_T *bitmap) {
    // Bitmaps of another kind are neither painted nor listed in bitmaps_.
    if (bitmap == nullptr || bitmap->kind != CAPTION_BITMAP_TELETEXT) {
        return;
    }
    std::lock_guard<std::mutex> lock(Of(context).mutex_);
    Of(context).bitmaps_.push_back(DrawnBitmap{x, y, bitmap->width, bitmap->height});
    // Only a bitmap at y 0 keeps its x; the others start at column 0. With x 40, one at y 0 goes
    // to column 40 and one at y 20 to column 0, while bitmaps_ records 40 for both.
    CopyToPlanes(Of(context).planes_, *bitmap, y == 0 ? x : 0, y);
}

void RecordingController::DrawSubtitleBmp(void *context, uint16_t displayWidth,
                                          uint16_t displayHeight, uint16_t x, uint16_t y,
                                          uint32_t size, uint32_t value, const uint8_t *image) {
    // The bytes are copied and the time is read before locking, so waiting for the mutex does not
    // delay the recorded arrival.
    ShownImage shown{Bytes(image, image + size), displayWidth, displayHeight, x, y, value,
                     SM_GetTickCount64()};
    std::lock_guard<std::mutex> lock(Of(context).mutex_);
    // The check runs with mutex_ held, so it must not call the getters, Clear or OnImage, which
    // lock the same non-recursive mutex. It runs before the image is stored, so whatever it notes
    // is in place once Images() returns that image.
    if (Of(context).check_) {
        Of(context).check_(shown);
    }
    Of(context).images_.push_back(std::move(shown));
}

} // namespace tavello::test
