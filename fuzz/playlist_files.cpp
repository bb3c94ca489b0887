// Fuzz target for the play-list files: the custom list's "CustomPlayList.json"
// with its "CustomPlayList.data", the deleted list "DeletePlayList.json" and
// the channel-list index "Configure/ChannelListName.json". The first byte
// chooses the file; for the custom pair the next two bytes give the length
// of the JSON part (big-endian), the rest is the data file. Entries read
// are written and read again: the second reading must give what the first
// gave, names included.
#include "channel_list_index_file.h"
#include "kv_player_manager.h"
#include "play_list_file_format.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>

#if defined(TAVELLO_LEAK_CHECKS)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Qt 5.15's JSON parser leaks a container whose member name comes again
// later in the same object, and what it has built when it meets an error.
// So the raw input is read with leak checking off (every other check stays
// on), and the same document as Qt writes it again, without repeated names,
// is read with leak checking on and must give the same result; a document
// that Qt rejects gives nothing either way.
class LeakChecksOff {
public:
    LeakChecksOff() {
#if defined(TAVELLO_LEAK_CHECKS)
        __lsan_disable();
#endif
    }
    ~LeakChecksOff() {
#if defined(TAVELLO_LEAK_CHECKS)
        __lsan_enable();
#endif
    }
    LeakChecksOff(const LeakChecksOff &) = delete;
    LeakChecksOff &operator=(const LeakChecksOff &) = delete;
};

QByteArray RewrittenByQt(const QByteArray &json) {
    const LeakChecksOff off;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    return error.error == QJsonParseError::NoError ? document.toJson() : QByteArray();
}

template <typename Read> auto ReadTwice(const QByteArray &json, Read read) {
    auto raw = [&] {
        const LeakChecksOff off;
        return read(json);
    }();
    return std::make_pair(std::move(raw), read(RewrittenByQt(json)));
}

void BuildTables() {
    static const bool built = [] {
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        manager->BuildChannelLogoTable();
        manager->BuildChannelOrderTable();
        return true;
    }();
    (void)built;
}

// The parts of an entry that a second save and load keep exactly.
bool SameEntries(const QList<PlaylistItemInfo *> &a, const QList<PlaylistItemInfo *> &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        const ChannelsItem &x = *a[i]->pChannelsItem;
        const ChannelsItem &y = *b[i]->pChannelsItem;
        if (std::strcmp(x.channelsName, y.channelsName) != 0 ||
            std::strcmp(x.eventName, y.eventName) != 0 ||
            std::strcmp(x.logPicData, y.logPicData) != 0 || x.progress != y.progress ||
            x.lcnData != y.lcnData ||
            std::memcmp(a[i]->pServiceInfo, b[i]->pServiceInfo,
                        offsetof(dvb_service_t, m_bEitFlag)) != 0 ||
            a[i]->pServiceInfo->m_dwLcn != b[i]->pServiceInfo->m_dwLcn) {
            return false;
        }
    }
    return true;
}

// The names that travel in the data file, byte for byte.
bool SameNames(const QList<PlaylistItemInfo *> &a, const QList<PlaylistItemInfo *> &b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (int i = 0; i < a.size(); ++i) {
        if (std::strcmp(a[i]->pChannelsItem->channelsName, b[i]->pChannelsItem->channelsName) !=
                0 ||
            std::memcmp(a[i]->pServiceInfo->m_pbServiceName, b[i]->pServiceInfo->m_pbServiceName,
                        DVB_NAME_BYTES) != 0) {
            return false;
        }
    }
    return true;
}

void Release(const QList<PlaylistItemInfo *> &entries) {
    for (PlaylistItemInfo *entry : entries) {
        FreePlaylistItem(entry);
    }
}

// Every entry has two records and five texts of its own.
void CheckEntries(const QList<PlaylistItemInfo *> &entries) {
    for (const PlaylistItemInfo *entry : entries) {
        require(entry != nullptr && entry->pServiceInfo != nullptr &&
                entry->pChannelsItem != nullptr);
        const ChannelsItem &item = *entry->pChannelsItem;
        for (const char *text : {item.logPicData, item.channelsName, item.eventName,
                                 item.startTimeChr, item.endTimeChr}) {
            require(text != nullptr);
        }
        require(entry->pServiceInfo->m_pbServiceName[DVB_NAME_BYTES - 1] == 0);
        require(entry->pServiceInfo->m_pbProNetName[DVB_NAME_BYTES - 1] == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size == 0) {
        return 0;
    }
    BuildTables();
    const auto *bytes = reinterpret_cast<const char *>(data + 1);
    const int rest = static_cast<int>(size - 1);
    switch (data[0] % 3) {
    case 0: {
        if (rest < 2) {
            return 0;
        }
        const int jsonLength = std::min(rest - 2, (uint8_t(bytes[0]) << 8) | uint8_t(bytes[1]));
        const QByteArray json(bytes + 2, jsonLength);
        const QByteArray names(bytes + 2 + jsonLength, rest - 2 - jsonLength);
        const auto [rawFirst, first] = ReadTwice(json, [&](const QByteArray &document) {
            return CustomPlayListEntries(document, names);
        });
        require(SameEntries(rawFirst, first) && SameNames(rawFirst, first));
        Release(rawFirst);
        CheckEntries(first);
        const CustomPlayListContent saved = CustomPlayListFileContent(first);
        require(CustomPlayListNameBytes(saved.json) == saved.data.size());
        const QList<PlaylistItemInfo *> second = CustomPlayListEntries(saved.json, saved.data);
        require(SameNames(first, second));
        // Texts cut to a name field may end inside a UTF-8 sequence, which
        // changes once, then stays.
        const CustomPlayListContent again = CustomPlayListFileContent(second);
        const QList<PlaylistItemInfo *> third = CustomPlayListEntries(again.json, again.data);
        require(SameEntries(second, third));
        Release(first);
        Release(second);
        Release(third);
        break;
    }
    case 1: {
        const QByteArray json(bytes, rest);
        const auto [rawFirst, first] = ReadTwice(json, DeletePlayListEntries);
        require(SameEntries(rawFirst, first));
        Release(rawFirst);
        CheckEntries(first);
        const QList<PlaylistItemInfo *> second =
            DeletePlayListEntries(DeletePlayListFileContent(first));
        require(second.size() == first.size());
        // Names are texts: bytes that are not UTF-8 change once, then stay.
        const QList<PlaylistItemInfo *> third =
            DeletePlayListEntries(DeletePlayListFileContent(second));
        require(SameEntries(second, third));
        Release(first);
        Release(second);
        Release(third);
        break;
    }
    default: {
        const QByteArray json(bytes, rest);
        const auto [rawPairs, pairs] = ReadTwice(json, ChannelListIndexPairs);
        require(rawPairs == pairs);
        QMap<QString, QString> index;
        for (const auto &pair : pairs) {
            index.insert(pair.first, pair.second);
        }
        const QList<QPair<QString, QString>> again =
            ChannelListIndexPairs(ChannelListIndexFileContent(index));
        require(again.size() == index.size());
        break;
    }
    }
    return 0;
}
