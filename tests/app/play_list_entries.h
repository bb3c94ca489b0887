// Play-list entries for the stores' tests, made the way the main window
// makes them from the receiver's service list: the service record, the LCN,
// the logo name and a copy of the service name in the display record, and
// the shared empty text for the event title and times.
#ifndef TAVELLO_TESTS_APP_PLAY_LIST_ENTRIES_H
#define TAVELLO_TESTS_APP_PLAY_LIST_ENTRIES_H

#include "kv_player_manager.h"
#include "play_list_entry.h"
#include "play_list_mutex.h"
#include "play_list_stores.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace tavello::test {

// Builds heap-allocated play-list entries and turns entries back into text that tests can compare.
// A test describes a service, gets an entry from MakeEntry, adds it to a store, and after a save
// and load compares the Described lines. ReleaseEntries empties the store between such steps.
// Building an entry also asks the KvPlayerManager singleton for the logo name, so it is not
// independent of the player's settings object.
struct ServiceOf {
    QByteArray name;
    uint16_t serviceId = 1;
    uint32_t frequency = 522000;
    uint16_t tsId = 1025;
    uint16_t networkId = 8468;
    uint16_t lcn = 0;
};

// The caller owns the returned entry until it adds it to a store; one that is never added has to
// be released with FreePlaylistItem.
inline PlaylistItemInfo *MakeEntry(const ServiceOf &of) {
    // The braces zero the record. Described prints the name fields to their last byte, so leftover
    // bytes would make equal entries look different.
    auto *service = new dvb_service_t{};
    service->m_stService = ServiceKey{of.networkId, of.tsId, of.serviceId, 3, 0, of.frequency};
    service->m_bIsVaild = 1;
    service->m_bSerType = 1;
    // At most 127 of the field's 128 bytes are filled, so a final zero remains: a name of 300
    // bytes is stored as its first 127. The display record below is given the uncut name.
    const auto nameLength = std::min<size_t>(static_cast<size_t>(of.name.size()), 127);
    std::memcpy(service->m_pbServiceName, of.name.constData(), nameLength);
    service->m_bSerNameLen = static_cast<uint8_t>(nameLength);
    std::memcpy(service->m_pbProNetName, "ARD", 3);
    service->m_bPrvdNameLen = 3;
    service->m_dwLcn = of.lcn;
    // An lcn of 0, the default, marks the number as not valid; 7 would mark it valid.
    service->m_bIsLcnValid = of.lcn != 0;
    service->m_bIsVisible = 1;

    ChannelsItem *item = NewChannelsItem();
    item->lcnData = of.lcn;
    ReplaceText(
        item->logPicData,
        CopyText(KvPlayerManager::GetInstance()->GetChannelLogoName(of.name.constData()).toUtf8()));
    ReplaceText(item->channelsName, CopyText(of.name));
    return new PlaylistItemInfo{service, item};
}

inline PlaylistItemInfo *MakeEntry(const QByteArray &name, uint16_t serviceId) {
    ServiceOf of;
    of.name = name;
    of.serviceId = serviceId;
    return MakeEntry(of);
}

// The channel names of a store, in order.
inline QList<QByteArray> ChannelNames(PlayListDataBase &store) {
    QList<QByteArray> names;
    for (int i = 0; i < store.GetCount(); ++i) {
        const PlaylistItemInfo *entry = store.GetItemInfo(i);
        // A null entry, display record or name still gives an element, so positions in the result
        // match those in the store.
        names.append(entry != nullptr && entry->pChannelsItem != nullptr &&
                             entry->pChannelsItem->channelsName != nullptr
                         ? QByteArray(entry->pChannelsItem->channelsName)
                         : QByteArray("(none)"));
    }
    return names;
}

// Everything the play-list files keep of an entry, as one line.
inline QByteArray Described(const PlaylistItemInfo *entry) {
    if (entry == nullptr) {
        return "(null entry)";
    }
    QByteArray line;
    // Hex keeps control bytes and names that are not UTF-8 comparable on one line: "ZDF" becomes
    // 5a4446. A null text gives "(null)" and an empty one gives nothing, so the two stay distinct.
    // Tests search these lines for labels and hex text, so a change of format affects them.
    const auto text = [](const char *value) {
        return value == nullptr ? QByteArray("(null)") : QByteArray(value).toHex();
    };
    if (const ChannelsItem *item = entry->pChannelsItem) {
        line += "display " + text(item->channelsName) + " logo " + text(item->logPicData) +
                " event " + text(item->eventName) + " " + text(item->startTimeChr) + "-" +
                text(item->endTimeChr) + " progress " + QByteArray::number(qint64{item->progress}) +
                " lcn " + QByteArray::number(qint64{item->lcnData});
    } else {
        line += "no display";
    }
    if (const dvb_service_t *service = entry->pServiceInfo) {
        const ServiceKey &key = service->m_stService;
        // All 128 bytes are printed, not just those before the first zero, so stray bytes behind a
        // name show up too. "ARD" gives 415244 and then 250 zeros.
        line += " service " +
                QByteArray(reinterpret_cast<const char *>(service->m_pbServiceName), 128).toHex() +
                " provider " +
                QByteArray(reinterpret_cast<const char *>(service->m_pbProNetName), 128).toHex() +
                " key " + QByteArray::number(key.m_dwNetId) + "." +
                QByteArray::number(key.m_dwTsId) + "." + QByteArray::number(key.m_dwServiceId) +
                "." + QByteArray::number(key.m_bTunerType) + "." +
                QByteArray::number(key.m_bReserv) + "." + QByteArray::number(key.m_dwFrqn) +
                " lcn " + QByteArray::number(service->m_dwLcn) + " bytes";
        // These values carry no labels and are told apart only by their position.
        for (uint8_t byte :
             {service->m_bSerNameLen, service->m_bPrvdNameLen, service->m_bSerType,
              service->m_bVolume, service->m_bStereoMode, service->m_bAudioIndex,
              service->m_bSublangIndex, service->m_bIsLcnValid, service->m_bIsVisible,
              service->m_bIsVaild, service->m_bPlpId, service->m_bProfileType,
              service->m_bSgnlStrength, service->m_bSgnlQuality}) {
            line += " " + QByteArray::number(byte);
        }
    } else {
        line += " no service";
    }
    return line;
}

inline QList<QByteArray> Described(PlayListDataBase &store) {
    QList<QByteArray> lines;
    for (int i = 0; i < store.GetCount(); ++i) {
        lines.append(Described(store.GetItemInfo(i)));
    }
    return lines;
}

// Releases every entry of the store and empties it; the caller holds
// PlayListMutex.
inline void ReleaseEntries(PlayListDataBase &store) {
    // Counting down keeps the indexes still to be visited valid even when a deletion moves up the
    // entries behind it.
    for (int i = store.GetCount() - 1; i >= 0; --i) {
        store.DeleteNodeAndContent(i);
    }
    store.ClearNode();
}

} // namespace tavello::test

#endif
