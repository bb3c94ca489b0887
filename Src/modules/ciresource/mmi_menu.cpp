// Menus and lists: the title, sub-title and bottom line, then the items,
// each a text_last APDU inside the menu's body.
#include "ciresource/mmi.h"

#include "mmi_internal.h"

#include "runtime/sm_trace.h"

#include <cstddef>
#include <vector>

namespace {

using namespace tavello::ciresource;

// A title in this coding (two-byte characters) is not shown.
constexpr uint8_t kTwoByteCoding = 0x11;
constexpr size_t kHeaderTexts = 3;

// The zero-terminated copies that a menu_t points into.
class MenuTexts {
public:
    mmi_text_t add(const uint8_t *text, uint32_t length) {
        std::vector<uint8_t> copy(text, text + length);
        copy.push_back(0);
        copies_.push_back(std::move(copy));
        return mmi_text_t{copies_.back().data(), length};
    }
    mmi_text_t empty() { return add(nullptr, 0); }

private:
    std::vector<std::vector<uint8_t>> copies_;
};

mmi_text_t headerText(MenuTexts &texts, const ApduView &apdu) {
    return apdu.tag == APDU_TAG_TEXT_LAST ? texts.add(apdu.body, apdu.length) : texts.empty();
}

mmi_text_t itemText(MenuTexts &texts, const ApduView &apdu) {
    if (apdu.tag != APDU_TAG_TEXT_LAST) {
        return texts.empty();
    }
    uint8_t changed[MMI_ITEM_TEXT_SIZE];
    uint32_t length = sizeof changed;
    CustomiseChangedText(apdu.body, apdu.length, changed, &length);
    return texts.add(changed, length);
}

bool isTwoByteTitle(const ApduView &title) {
    return title.tag == APDU_TAG_TEXT_LAST && title.length > 0 && title.body[0] == kTwoByteCoding;
}

void fillMenu(menu_t &menu, MenuTexts &texts, const std::vector<ApduView> &parts) {
    menu.title = headerText(texts, parts[0]);
    menu.subTitle = headerText(texts, parts[1]);
    menu.bottom = headerText(texts, parts[2]);
    for (size_t part = kHeaderTexts; part < parts.size() && menu.itemCount < MMI_MAX_MENU_ITEMS;
         ++part) {
        menu.items[menu.itemCount++] = itemText(texts, parts[part]);
    }
}

void show(const menu_t &menu) {
    const int choice = MMI_NotifyMenu(&menu);
    if (choice == -1) {
        sm_trace_l4(TRACE_MOD_MMI, "mmi_menu_display return -1, cam cancel\r\n");
        return;
    }
    mmi_enter_choice(static_cast<uint8_t>(choice & 0xFF));
}

} // namespace

namespace tavello::ciresource {

// choice_nb, then the texts. A body that does not split into whole APDUs,
// or holds fewer than the three header texts, is dropped.
void mmiShowMenu(const ApduView &apdu) {
    std::vector<ApduView> parts;
    const bool whole =
        apdu.length > 0 && walkApdus(apdu.body + 1, apdu.length - 1,
                                     [&](const ApduView &part) { parts.push_back(part); });
    if (!whole || parts.size() < kHeaderTexts) {
        sm_trace_l4(TRACE_MOD_MMI, "mmiShowMenu() - bad menu, dropped\r\n");
        return;
    }
    if (isTwoByteTitle(parts[0])) {
        sm_trace_l4(TRACE_MOD_MMI, "mmiShowMenu() - two-byte title, not shown\r\n");
        return;
    }
    menu_t menu{};
    MenuTexts texts;
    fillMenu(menu, texts, parts);
    if (parts.size() - kHeaderTexts > MMI_MAX_MENU_ITEMS) {
        sm_trace_l4(TRACE_MOD_MMI, "mmiShowMenu() - %u items, the first %d shown\r\n",
                    static_cast<unsigned>(parts.size() - kHeaderTexts), MMI_MAX_MENU_ITEMS);
    }
    show(menu);
}

} // namespace tavello::ciresource
