/*
 * Makes deep copies of CI menus and enquiries, so they stay usable after the source structures are
 * gone. Each constructor copies the texts through HeapText, which sets the size limit and the
 * terminator, and the destructors free those blocks.
 */
#include "mmi_copies.h"

#include "runtime/sm_heap.h"

#include <cstring>

namespace {

// A NUL-terminated heap copy of length bytes of text; null when it cannot be
// made.
uint8_t *HeapText(const uint8_t *text, uint32_t length) {
    if (text == nullptr || length > kMaxMmiTextBytes) {
        return nullptr;
    }
    const size_t size = size_t{length} + 1;
    auto *block = static_cast<uint8_t *>(SM_Malloc(size));
    if (block == nullptr) {
        return nullptr;
    }
    // Zeroing the extra byte supplies the terminator: a 5-byte text takes a 6-byte block.
    std::memset(block, 0, size);
    if (length > 0) {
        std::memcpy(block, text, length);
    }
    return block;
}

// Pointer and length are set together, so a failed copy never leaves a length without a text.
mmi_text_t CopyText(const mmi_text_t &source) {
    if (source.u32Length == 0) {
        return {};
    }
    uint8_t *block = HeapText(source.pbText, source.u32Length);
    return block != nullptr ? mmi_text_t{block, source.u32Length} : mmi_text_t{};
}

void FreeText(const uint8_t *text) {
    SM_Free(const_cast<uint8_t *>(text));
}

} // namespace

MenuCopy::MenuCopy(const menu_t &source) {
    m_menu.title = CopyText(source.title);
    m_menu.subTitle = CopyText(source.subTitle);
    m_menu.bottom = CopyText(source.bottom);
    m_menu.itemCount = source.itemCount;
    for (uint32_t i = 0; i < m_menu.itemCount; ++i) {
        m_menu.items[i] = CopyText(source.items[i]);
    }
}

// Frees as many choices as itemCount says, so users of Menu() must not alter the count or the text
// pointers.
MenuCopy::~MenuCopy() {
    FreeText(m_menu.title.pbText);
    FreeText(m_menu.subTitle.pbText);
    FreeText(m_menu.bottom.pbText);
    for (uint32_t i = 0; i < m_menu.itemCount; ++i) {
        FreeText(m_menu.items[i].pbText);
    }
}

EnquiryCopy::EnquiryCopy(const mmiEnq_t &source) {
    m_enquiry.blindAnswer = source.blindAnswer;
    m_enquiry.answerLength = source.answerLength;
    m_enquiry.pbText = HeapText(source.pbText, source.textLength);
    if (m_enquiry.pbText != nullptr) {
        m_enquiry.textLength = source.textLength;
        return;
    }
    // The fallback is a one-byte block holding just the terminator, and textLength keeps its
    // initial 0. It too can fail, leaving pbText null.
    static const uint8_t kEmpty = 0;
    m_enquiry.pbText = HeapText(&kEmpty, 0);
}

EnquiryCopy::~EnquiryCopy() {
    FreeText(m_enquiry.pbText);
}
