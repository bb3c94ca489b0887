/*
 * Creates, copies and frees play-list entries and the texts they own. Texts that are not empty
 * live in receiver-heap blocks, while empty ones point to a single shared constant, and
 * ReleaseText tells the two apart by the first character. The item functions rely on this rule, so
 * a text field should be filled through CopyText or SharedEmptyText and changed through
 * ReplaceText.
 */
#include "play_list_entry.h"

#include "runtime/sm_heap.h"
#include "si/epg_time.h"

#include <cstdio>
#include <cstring>

namespace {

// Never written: a write through it would be a fault.
const char kSharedEmptyText[1] = "";

} // namespace

// The cast only fits the type of the fields; callers must neither write to this text nor free it.
char *SharedEmptyText() {
    return const_cast<char *>(kSharedEmptyText);
}

// An empty text is taken for the shared one and not freed, so a heap text must not be cut to empty
// in place, or its block is lost. The pointer becomes null, which makes a second release harmless.
void ReleaseText(char *&text) {
    if (text != nullptr && text[0] != '\0') {
        SM_Free(text);
    }
    text = nullptr;
}

char *CopyText(const char *text, size_t length) {
    if (text == nullptr) {
        return nullptr;
    }
    // Copies up to the first NUL or the given length, whichever comes first: "AB", NUL, "CD" with
    // length 5 gives 2 bytes in a block of 3.
    const size_t bytes = strnlen(text, length);
    if (bytes == 0) {
        return SharedEmptyText();
    }
    auto *copy = static_cast<char *>(SM_Malloc(bytes + 1));
    if (copy == nullptr) {
        return nullptr;
    }
    std::memcpy(copy, text, bytes);
    copy[bytes] = '\0';
    return copy;
}

char *CopyText(const char *text) {
    return text == nullptr ? nullptr : CopyText(text, std::strlen(text));
}

char *CopyText(const QByteArray &bytes) {
    return CopyText(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// Takes over the replacement without copying it. It must not be the old text itself, which has
// just been freed.
void ReplaceText(char *&text, char *replacement) {
    ReleaseText(text);
    text = replacement;
}

char *ClockText(int64_t seconds) {
    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    EPG_SecondsToDate(seconds, &year, &month, &day, &hour, &minute, &second);
    char text[sizeof("hh:mm")];
    // The remainder keeps each number to two digits, so the result fits the 6-byte buffer; 9 and 5
    // give "09:05".
    std::snprintf(text, sizeof(text), "%02u:%02u", static_cast<unsigned>(hour) % 100u,
                  static_cast<unsigned>(minute) % 100u);
    return CopyText(text);
}

ChannelsItem *NewChannelsItem() {
    auto *item = static_cast<ChannelsItem *>(SM_Malloc(sizeof(ChannelsItem)));
    if (item == nullptr) {
        return nullptr;
    }
    *item = ChannelsItem{};
    // The shared text lets a new item have readable, non-null texts without further allocations
    // that could fail.
    item->logPicData = SharedEmptyText();
    item->channelsName = SharedEmptyText();
    item->eventName = SharedEmptyText();
    item->startTimeChr = SharedEmptyText();
    item->endTimeChr = SharedEmptyText();
    return item;
}

void ReleaseChannelsItemTexts(ChannelsItem *item) {
    if (item == nullptr) {
        return;
    }
    ReleaseText(item->logPicData);
    ReleaseText(item->channelsName);
    ReleaseText(item->eventName);
    ReleaseText(item->startTimeChr);
    ReleaseText(item->endTimeChr);
}

void FreeChannelsItem(ChannelsItem *item) {
    ReleaseChannelsItemTexts(item);
    SM_Free(item);
}

ChannelsItem *CopyChannelsItem(const ChannelsItem &item) {
    auto *copy = static_cast<ChannelsItem *>(SM_Malloc(sizeof(ChannelsItem)));
    if (copy == nullptr) {
        return nullptr;
    }
    char *ChannelsItem::*const texts[] = {&ChannelsItem::logPicData, &ChannelsItem::channelsName,
                                          &ChannelsItem::eventName, &ChannelsItem::startTimeChr,
                                          &ChannelsItem::endTimeChr};
    *copy = item;
    // The assignment above also copied the source's pointers. They are cleared so that the copy
    // never owns, or frees, the source's texts.
    for (char *ChannelsItem::*text : texts) {
        copy->*text = nullptr;
    }
    bool complete = true;
    for (char *ChannelsItem::*text : texts) {
        copy->*text = CopyText(item.*text);
        // A null source text stays null and is no failure; only a text that was there and could
        // not be copied makes the whole copy fail.
        complete = complete && (item.*text == nullptr || copy->*text != nullptr);
    }
    if (!complete) {
        FreeChannelsItem(copy);
        return nullptr;
    }
    return copy;
}

// The channel part is null when the receiver heap is exhausted, so callers must check it.
PlaylistItemInfo *NewPlaylistItem() {
    auto *item = new PlaylistItemInfo{new dvb_service_t{}, NewChannelsItem()};
    return item;
}

void FreePlaylistItem(PlaylistItemInfo *item) {
    if (item == nullptr) {
        return;
    }
    // The texts go first, while the block holding their pointers still exists. Each part returns
    // to its own allocator: the service and the entry through delete, the channel part through
    // SM_Free.
    ReleaseChannelsItemTexts(item->pChannelsItem);
    delete item->pServiceInfo;
    SM_Free(item->pChannelsItem);
    delete item;
}
