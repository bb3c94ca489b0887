/*
 * Prints the receiver's notifications as console lines and gives the caption module drawing
 * callbacks that do nothing. registerReceiverCallbacks hands each function to its module with one
 * shared context pointer, and from then on the modules call in by themselves. Little is kept
 * between calls: the last signal values, so that only changes are printed, and the guide changes
 * counted through the controller.
 */
#include "rx_callbacks.h"

#include "rx_console.h"
#include "rx_controller.h"

#include "ciresource/mmi.h"
#include "graph/direct_show.h"
#include "graph/graph_api.h"
#include "play/caption_osd_callbacks.h"
#include "runtime/sm_stored_file.h"
#include "si/epg_ingest.h"
#include "si/status_monitor.h"
#include "stick/app/ccamsg.h"
#include "stick/app/tuner_status.h"

#include <atomic>
#include <string>
#include <thread>

namespace tavello::rx {

namespace {

// Copies by the given length, since the text need not end in a zero; the copy's c_str() supplies
// the one that %s needs.
std::string mmiText(const mmi_text_t &text) {
    if (text.pbText == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char *>(text.pbText), text.u32Length);
}

void onSignalStatus(const uint8_t *status, uint32_t length, void *) {
    static std::atomic<uint32_t> last{0xFFFFFFFF};
    if (status == nullptr || length < sizeof(tuner_status_t)) {
        return;
    }
    // Packs the three bytes into one number so that a single atomic exchange both compares and
    // stores them: lock 1, strength 80, quality 60 gives 0x01503C. The result never exceeds
    // 0x00FFFFFF, so the initial 0xFFFFFFFF matches no report and the first one is printed.
    const uint32_t now = status[13] << 16 | status[14] << 8 | status[15];
    if (last.exchange(now) != now) {
        printLine("signal lock %u strength %u quality %u", status[13], status[14], status[15]);
    }
}

// The graph asks for a reset; the reset runs off the graph's own thread, as
// the user interface runs it on its event loop.
void onGraphEvent(void *, uint32_t code, uint32_t, uint32_t) {
    if (code != kPlayNotifyVideoConnectFailed) {
        return;
    }
    printLine("graph reset");
    // The thread captures nothing and looks the graph up itself, so it does not depend on this
    // callback's arguments after the return; a graph that is gone by then is skipped.
    std::thread([] {
        if (DirectShow *graph = DirectShow::Instance()) {
            graph->FilterGraphReset();
        }
    }).detach();
}

int onMmiMenu(const menu_t *menu, void *) {
    if (menu == nullptr) {
        return -1;
    }
    printLine("mmi menu \"%s\" \"%s\" \"%s\" items %u", mmiText(menu->title).c_str(),
              mmiText(menu->subTitle).c_str(), mmiText(menu->bottom).c_str(), menu->itemCount);
    // itemCount comes with the menu and may exceed the array, hence the second bound; the line
    // above still shows the full count. Items are numbered from 1.
    for (uint32_t i = 0; i < menu->itemCount && i < MMI_MENU_ITEM_SLOTS; ++i) {
        printLine("mmi item %u \"%s\"", i + 1, mmiText(menu->items[i]).c_str());
    }
    // The user's choice comes later, not from the callback.
    return -1;
}

// Only shows the question: the buffer parameter is left unwritten, and the result is 0 even for a
// null enquiry.
int onMmiEnquiry(const mmiEnq_t *enquiry, uint8_t *, void *) {
    if (enquiry != nullptr) {
        const std::string text =
            enquiry->pbText == nullptr
                ? std::string()
                : std::string(reinterpret_cast<const char *>(enquiry->pbText), enquiry->textLength);
        printLine("mmi enquiry \"%s\" length %u", text.c_str(), enquiry->answerLength);
    }
    return 0;
}

int onMmiClose(void *) {
    printLine("mmi close");
    return 0;
}

// A stored file the receiver could not use as it stands, and what it did.
void onStoredFile(const char *line, void *) {
    // The line goes through "%s" because a percent sign in it, as in a file name, would otherwise
    // be read as a format.
    printLine("%s", line);
}

void onCaMail(const CaMsgInfo_t *message, void *) {
    if (message != nullptr) {
        printLine("ca message");
    }
}

// Guide changes come by the hundred while the schedule arrives: counted, not
// printed; the guide command waits for them to stop.
void onGuideChange(void *context, EPG_EventChangeInfo_t, uint32_t) {
    // The one callback here that uses its context, so the pointer given at registration must be
    // what ConsoleController expects and must stay valid while changes can arrive.
    ConsoleController::guideChanged(context);
}
void onDateChange(void *) {
    printLine("guide date change");
}

// No screen: the caption module's drawing goes nowhere.
void onOsdNotify(void *) {}
int onTransparentBox(void *, const Rect_T *) {
    return 0;
}
void onFillBox(void *, const Rect_T *, uint32_t) {}
void onDrawBitmap(void *, uint16_t, uint16_t, uint16_t, uint16_t, const Bitmap_T *) {}
void onSubtitleImage(void *, uint16_t, uint16_t, uint16_t, uint16_t, uint32_t, uint32_t,
                     const uint8_t *) {}

} // namespace

void registerReceiverCallbacks(void *context) {
    MONITOR_SetSignNotifyCallback(onSignalStatus, context);
    SetPlayNotifyCallback(onGraphEvent, context);
    MMI_SetMenuNotifyCallback(onMmiMenu, context);
    MMI_SetEnqNotifyCallback(onMmiEnquiry, context);
    MMI_SetCloseNotifyCallback(onMmiClose, context);
    CCAMsg_SetMsgNotifyCallback(onCaMail, context);
    SM_SetStoredFileNoticeCallback(onStoredFile, context);
    EPG_SetEventChangeNotifyCallback(context, onGuideChange);
    EPG_SetDateChangeNotifyCallback(context, onDateChange);
    // The six setters must have the same type for this list to compile; all get the same empty
    // function.
    for (auto setter :
         {ST_SetOsdShowCallback, ST_SetOsdHideCallback, ST_SetOsdOpenCallback,
          ST_SetOsdCloseCallback, ST_SetOsdReserved1Callback, ST_SetOsdReserved2Callback}) {
        setter(context, onOsdNotify);
    }
    ST_SetTransparentBoxCallback(context, onTransparentBox);
    ST_SetFillBoxCallback(context, onFillBox);
    ST_SetDrawBitmapCallback(context, onDrawBitmap);
    ST_SetDrawSubtitleBmpCallback(context, onSubtitleImage);
}

} // namespace tavello::rx
