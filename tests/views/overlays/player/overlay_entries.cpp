#include "overlay_entries.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"

namespace {

char *TextOrNull(const char *text) {
    return text != nullptr ? CopyText(text) : nullptr;
}

} // namespace

Entry MakeEntry(const EntryTexts &texts) {
    Entry entry(NewPlaylistItem());
    ChannelsItem *record = entry->pChannelsItem;
    ReplaceText(record->logPicData, TextOrNull(texts.logo));
    ReplaceText(record->channelsName, TextOrNull(texts.name));
    ReplaceText(record->eventName, TextOrNull(texts.event));
    ReplaceText(record->startTimeChr, TextOrNull(texts.start));
    ReplaceText(record->endTimeChr, TextOrNull(texts.end));
    record->progress = texts.progress;
    entry->pServiceInfo->m_stService.m_dwServiceId = 0x100;
    return entry;
}

void EmptyStores() {
    PlayListLock lock;
    GetCurrentPlayListDataBase()->ClearNode();
    GetOriginalPlayListDataBase()->ClearNode();
    GetCustomPlayListDataBase()->ClearNode();
}
