/*
 * Builds a separate entry with its own service and display records, so that deleting either entry
 * leaves the other intact.
 */
#include "custom_entry_copy.h"

#include "play_list_entry.h"

PlaylistItemInfo *CopyCustomEntry(const PlaylistItemInfo &source) {
    if (source.pServiceInfo == nullptr) {
        return nullptr;
    }
    ChannelsItem *item = NewChannelsItem();
    // Checked before the service record is copied, so this exit leaves nothing to free.
    if (item == nullptr) {
        return nullptr;
    }
    auto *service = new dvb_service_t(*source.pServiceInfo);
    // The number comes from the service record, not from the source's display record.
    item->lcnData = service->m_dwLcn;
    item->logPicData =
        source.pChannelsItem != nullptr && source.pChannelsItem->logPicData != nullptr
            ? CopyText(source.pChannelsItem->logPicData)
            : nullptr;
    item->channelsName =
        CopyText(reinterpret_cast<const char *>(service->m_pbServiceName), DVB_NAME_BYTES - 1);
    return new PlaylistItemInfo{service, item};
}
