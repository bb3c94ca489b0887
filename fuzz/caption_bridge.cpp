// Fuzz target for the controller's caption drawing callbacks: a run of
// drawings (teletext blocks and subtitle regions with any header fields,
// transparent and filled boxes, encoded images of any byte count), each
// over a data buffer of exactly the size its fields imply, so that a read
// past what the caption module hands over is seen. Slots connected as the
// views connect read what the views read: the glyph planes, w x h bytes of
// the subtitle plane and mask with the colour table, the rectangles and the
// images, whose arrays they free.
//
// Input: operations one after another, each an operation byte (drawing,
// transparent box, fill box, image) and its fields, little-endian; a data
// buffer takes its bytes from the input that follows, zero-padded when the
// input ends.
#include "kv_controller.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// Drawings whose data would be larger are not made.
constexpr uint64_t kMaxDataBytes = 4 * 1024 * 1024;

class Reader {
public:
    Reader(const uint8_t *data, size_t size) : m_data(data), m_left(size) {}

    bool Empty() const { return m_left == 0; }
    uint8_t U8() { return static_cast<uint8_t>(Take(1)); }
    uint16_t U16() { return static_cast<uint16_t>(Take(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Take(4)); }

    // A buffer of exactly size bytes.
    std::unique_ptr<uint8_t[]> Data(size_t size) {
        std::unique_ptr<uint8_t[]> data(new uint8_t[size == 0 ? 1 : size]());
        const size_t taken = size < m_left ? size : m_left;
        if (taken > 0) {
            std::memcpy(data.get(), m_data, taken);
        }
        m_data += taken;
        m_left -= taken;
        return data;
    }

private:
    uint64_t Take(size_t bytes) {
        uint64_t value = 0;
        for (size_t i = 0; i < bytes && m_left > 0; ++i, --m_left) {
            value |= uint64_t{*m_data++} << (8 * i);
        }
        return value;
    }

    const uint8_t *m_data;
    size_t m_left;
};

void Read(const void *bytes, size_t size) {
    static volatile uint8_t sink;
    const auto *p = static_cast<const uint8_t *>(bytes);
    for (size_t i = 0; i < size; ++i) {
        sink = sink ^ p[i];
    }
}

void Quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

KvController &Controller() {
    static KvController *const controller = [] {
        qInstallMessageHandler(Quiet);
        auto *c = new KvController;
        QObject::connect(c, &KvController::DrawBitmapSig, [c](ushort, ushort, Bitmap_T *bitmap) {
            std::lock_guard<std::mutex> lock(c->PlanesLock());
            Read(bitmap->pixels, CaptionPlanes::kGlyphStride * CaptionPlanes::kTeletextViewRows);
            Read(bitmap->mask, CaptionPlanes::kGlyphStride * CaptionPlanes::kTeletextViewRows);
        });
        QObject::connect(
            c, &KvController::DrawSubtitleBitmap, c,
            [](ushort w, ushort h, ushort, ushort, Bitmap_T *bitmap) {
                Read(bitmap->pixels, size_t{w} * h);
                Read(bitmap->mask, size_t{w} * h);
                Read(reinterpret_cast<SubtitleRegionBitmap *>(bitmap)->clut,
                     sizeof(SubtitleRegionBitmap::clut));
            },
            Qt::DirectConnection);
        QObject::connect(
            c, &KvController::DrawSubtitleBmp, c,
            [](ushort, ushort, ushort, ushort, qlonglong size, void *array) {
                Read(array, static_cast<size_t>(size));
                delete[] static_cast<uint8_t *>(array);
            },
            Qt::DirectConnection);
        QObject::connect(
            c, &KvController::TransparentBoxSig, c, [](Rect_T *rect) { Read(rect, sizeof(*rect)); },
            Qt::DirectConnection);
        QObject::connect(c, &KvController::FillBoxSig,
                         [](Rect_T *rect, long) { Read(rect, sizeof(*rect)); });
        return c;
    }();
    return *controller;
}

// A teletext block, a subtitle region, or a drawing of another kind.
void Draw(Reader &in) {
    const uint16_t w = in.U16();
    const uint16_t h = in.U16();
    const uint16_t x = in.U16();
    const uint16_t y = in.U16();
    SubtitleRegionBitmap region{};
    Bitmap_T &bitmap = region.bitmap;
    bitmap.header = in.U32();
    bitmap.kind = in.U8() % 6;
    bitmap.x = in.U32();
    bitmap.y = in.U32();
    bitmap.width = in.U32();
    bitmap.height = in.U32();
    bitmap.depth = in.U8();
    bitmap.last = in.U8();
    const uint64_t pixels = uint64_t{bitmap.width} * bitmap.height;
    std::unique_ptr<uint8_t[]> data;
    std::unique_ptr<uint8_t[]> mask;
    if (bitmap.kind == CAPTION_BITMAP_TELETEXT) {
        if (pixels > kMaxDataBytes) {
            return;
        }
        data = in.Data(pixels);
        mask = in.Data(pixels);
        bitmap.pixels = data.get();
        bitmap.mask = mask.get();
    } else if (bitmap.kind == kBitmapKindSubtitleRegion) {
        const uint64_t perByte = bitmap.depth == 0 ? 1 : bitmap.depth > 8 ? 1 : 8 / bitmap.depth;
        const uint64_t bytes = bitmap.depth == 0 ? 0 : (pixels + perByte - 1) / perByte;
        if (bytes > kMaxDataBytes) {
            return;
        }
        std::unique_ptr<uint8_t[]> clut = in.Data(sizeof(region.clut));
        std::memcpy(region.clut, clut.get(), sizeof(region.clut));
        data = in.Data(bytes);
        bitmap.pixels = data.get();
    }
    KvController::DrawBitmapCallback(&Controller(), w, h, x, y, &bitmap);
}

// Null, or a rectangle of the input.
const Rect_T *Rectangle(Reader &in, Rect_T &rect) {
    if (in.U8() % 2 == 0) {
        return nullptr;
    }
    rect = Rect_T{in.U16(), in.U16(), in.U16(), in.U16()};
    return &rect;
}

void Image(Reader &in) {
    const uint16_t w = in.U16();
    const uint16_t h = in.U16();
    const uint16_t x = in.U16();
    const uint16_t y = in.U16();
    const uint32_t size = in.U32();
    const uint32_t sizeHigh = in.U8() % 4 == 3 ? in.U32() : 0;
    const uint64_t count = uint64_t{sizeHigh} << 32 | size;
    if (count > KvController::kMaxSubtitleImageBytes) {
        // Dropped unread: one byte stands for the image.
        std::unique_ptr<uint8_t[]> image = in.Data(1);
        KvController::SubtitleBufferCallback(&Controller(), w, h, x, y, size, sizeHigh,
                                             image.get());
        return;
    }
    std::unique_ptr<uint8_t[]> image = in.Data(count);
    KvController::SubtitleBufferCallback(&Controller(), w, h, x, y, size, sizeHigh,
                                         in.U8() % 8 == 0 ? nullptr : image.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Reader in(data, size);
    while (!in.Empty()) {
        Rect_T rect{};
        switch (in.U8() % 4) {
        case 0:
            Draw(in);
            break;
        case 1:
            KvController::TransparentBoxCallback(&Controller(), Rectangle(in, rect));
            break;
        case 2: {
            const Rect_T *box = Rectangle(in, rect);
            KvController::FillBoxCallback(&Controller(), box, in.U32());
            break;
        }
        default:
            Image(in);
            break;
        }
    }
    return 0;
}
