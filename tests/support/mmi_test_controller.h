// A stand-in for the user interface's controller on the MMI callbacks, as
// the real one behaves: the menu callback copies the menu and returns -1,
// the enquiry callback copies the enquiry and returns 0, and the close
// callback is counted; answers come later through mmi_enter_choice and
// mmi_enter_input. Each call is recorded with the aid of the task it ran on
// (0 for a thread that is no task). Header only: its users link the
// resources themselves.
#ifndef TAVELLO_TEST_SUPPORT_MMI_TEST_CONTROLLER_H
#define TAVELLO_TEST_SUPPORT_MMI_TEST_CONTROLLER_H

#include "ciresource/mmi.h"

#include "runtime/sm_task.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace tavello::test {

struct ShownMenu {
    std::string title;
    std::string subTitle;
    std::string bottom;
    std::vector<std::string> items;
    uint32_t aid;
};

struct ShownEnquiry {
    bool blind;
    uint8_t answerLength;
    std::string text;
    uint32_t aid;
};

class MmiTestController {
public:
    // Registers the callbacks. The controller lives for the rest of the
    // process, as the tasks that call it do.
    static MmiTestController &install() {
        static MmiTestController &controller = *new MmiTestController;
        MMI_SetMenuNotifyCallback(onMenu, &controller);
        MMI_SetEnqNotifyCallback(onEnquiry, &controller);
        MMI_SetCloseNotifyCallback(onClose, &controller);
        return controller;
    }

    std::vector<ShownMenu> menus() const { return copy(menus_); }
    std::vector<ShownEnquiry> enquiries() const { return copy(enquiries_); }
    // The aid of each close call.
    std::vector<uint32_t> closes() const { return copy(closes_); }

    // Waits (real time) until the condition, which may call the accessors
    // above, holds.
    bool waitUntil(const std::function<bool()> &condition,
                   std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
        std::unique_lock<std::mutex> lock(waitMutex_);
        return changed_.wait_for(lock, timeout, condition);
    }

private:
    MmiTestController() = default;

    static uint32_t callerAid() { return SM_GetAidByTaskid(SM_GetCurrentTaskId()); }

    static std::string text(const mmi_text_t &text) {
        return text.pbText != nullptr
                   ? std::string(reinterpret_cast<const char *>(text.pbText), text.u32Length)
                   : std::string();
    }

    template <typename T> std::vector<T> copy(const std::vector<T> &records) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return records;
    }

    template <typename T> void add(std::vector<T> &records, T record) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            records.push_back(std::move(record));
        }
        std::lock_guard<std::mutex> lock(waitMutex_);
        changed_.notify_all();
    }

    static int onMenu(const menu_t *menu, void *context) {
        ShownMenu shown{
            text(menu->title), text(menu->subTitle), text(menu->bottom), {}, callerAid()};
        for (int item = 0; item < menu->itemCount; ++item) {
            shown.items.push_back(text(menu->items[item]));
        }
        auto *controller = static_cast<MmiTestController *>(context);
        controller->add(controller->menus_, std::move(shown));
        return -1;
    }

    static int onEnquiry(const mmiEnq_t *enquiry, uint8_t *, void *context) {
        ShownEnquiry shown{
            enquiry->blindAnswer != 0, enquiry->answerLength,
            std::string(reinterpret_cast<const char *>(enquiry->pbText), enquiry->textLength),
            callerAid()};
        auto *controller = static_cast<MmiTestController *>(context);
        controller->add(controller->enquiries_, std::move(shown));
        return 0;
    }

    static int onClose(void *context) {
        auto *controller = static_cast<MmiTestController *>(context);
        controller->add(controller->closes_, callerAid());
        return 0;
    }

    mutable std::mutex mutex_;
    mutable std::mutex waitMutex_;
    mutable std::condition_variable changed_;
    std::vector<ShownMenu> menus_;
    std::vector<ShownEnquiry> enquiries_;
    std::vector<uint32_t> closes_;
};

} // namespace tavello::test

#endif
