// A menu record as the controller hands it to the CI menu: every text in a
// heap block of exactly its length (no terminator), so that a read past a
// given length is an AddressSanitizer report.
#ifndef TAVELLO_TESTS_VIEWS_OVERLAYS_CI_CA_MENU_FIXTURE_H
#define TAVELLO_TESTS_VIEWS_OVERLAYS_CI_CA_MENU_FIXTURE_H

#include "ciresource/mmi.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace tavello::test {

class MenuFixture {
public:
    MenuFixture(const std::string &title, const std::string &subTitle,
                const std::vector<std::string> &items, const std::string &bottom = {}) {
        std::memset(&menu_, 0, sizeof(menu_));
        menu_.title = Text(title);
        menu_.subTitle = Text(subTitle);
        menu_.bottom = Text(bottom);
        menu_.itemCount = static_cast<uint8_t>(items.size());
        for (size_t i = 0; i < items.size() && i < MMI_MENU_ITEM_SLOTS; ++i) {
            menu_.items[i] = Text(items[i]);
        }
    }

    menu_t *Menu() { return &menu_; }

private:
    // Empty texts have no block.
    mmi_text_t Text(const std::string &text) {
        if (text.empty()) {
            return {nullptr, 0};
        }
        auto block = std::make_unique<uint8_t[]>(text.size());
        std::memcpy(block.get(), text.data(), text.size());
        blocks_.push_back(std::move(block));
        return {blocks_.back().get(), static_cast<uint32_t>(text.size())};
    }

    menu_t menu_;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
};

} // namespace tavello::test

#endif
