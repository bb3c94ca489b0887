// Copies of the module's CI menus and enquiries that outlive the receiver's
// callback: every text present is a receiver-heap block of its length + 1
// bytes, NUL-terminated, freed with the copy. A text that cannot be copied
// (no source text, no memory, or longer than any session message can carry)
// leaves its field empty.
#ifndef TAVELLO_APP_MMI_COPIES_H
#define TAVELLO_APP_MMI_COPIES_H

#include "ciresource/mmi.h"

#include <cstdint>

// The largest message of a CI session.
inline constexpr uint32_t kMaxMmiTextBytes = 65535;

class MenuCopy {
public:
    // Title, sub-title, bottom text, the choice count and each choice text.
    explicit MenuCopy(const menu_t &source);
    ~MenuCopy();
    MenuCopy(const MenuCopy &) = delete;
    MenuCopy &operator=(const MenuCopy &) = delete;

    menu_t *Menu() { return &m_menu; }

private:
    menu_t m_menu{};
};

class EnquiryCopy {
public:
    // The blind-answer flag, the answer length and the text; a missing text
    // (or one that cannot be copied) becomes an empty one.
    explicit EnquiryCopy(const mmiEnq_t &source);
    ~EnquiryCopy();
    EnquiryCopy(const EnquiryCopy &) = delete;
    EnquiryCopy &operator=(const EnquiryCopy &) = delete;

    mmiEnq_t *Enquiry() { return &m_enquiry; }

private:
    mmiEnq_t m_enquiry{};
};

#endif
