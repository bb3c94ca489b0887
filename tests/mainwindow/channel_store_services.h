// The main window's tests on the receiver's real channel store: services
// put into its original list, and what the window then asked of the zapper
// and stored as its current play-list position.
#ifndef TAVELLO_TESTS_MAINWINDOW_CHANNEL_STORE_SERVICES_H
#define TAVELLO_TESTS_MAINWINDOW_CHANNEL_STORE_SERVICES_H

#include "settings.h"
#include "si_neighbour_standins.h"

#include "si/channel_list.h"
#include "si/zapper.h"

#include <QList>
#include <QSettings>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace tavello::test {

// A visible, valid television service of DVB-T2.
inline dvb_service_t TelevisionService(uint16_t networkId, uint16_t streamId, uint16_t serviceId,
                                       uint32_t frequency, uint32_t lcn, const char *name) {
    dvb_service_t record{};
    record.m_stService.m_dwNetId = networkId;
    record.m_stService.m_dwTsId = streamId;
    record.m_stService.m_dwServiceId = serviceId;
    record.m_stService.m_bTunerType = 3;
    record.m_stService.m_dwFrqn = frequency;
    record.m_bIsVaild = 1;
    record.m_bSerType = 1;
    record.m_bIsVisible = 1;
    record.m_dwLcn = lcn;
    const size_t length = std::min(std::strlen(name), sizeof(record.m_pbServiceName));
    std::memcpy(record.m_pbServiceName, name, length);
    record.m_bSerNameLen = static_cast<uint8_t>(length);
    return record;
}

// The receiver's original list holds exactly these services.
inline void PublishOriginalList(std::initializer_list<dvb_service_t> services) {
    CHANNEL_FreeServiceInfoList(SER_LIST_ORIGINAL);
    for (const dvb_service_t &service : services) {
        CHANNEL_UpdateServiceInfoToList(&service, SER_LIST_ORIGINAL);
    }
}

// The service ids of the zapper posts of that command.
inline QList<int> ZapperServiceIds(uint32_t command = ZAPPER_CMD_SWITCH_AND_DECODE) {
    QList<int> ids;
    for (const auto &post : postsTo(Neighbour::Zapper, command)) {
        ServiceKey key{};
        std::memcpy(&key, post.data.data(), std::min(post.data.size(), sizeof(key)));
        ids.append(key.m_dwServiceId);
    }
    return ids;
}

// The stored "CurrentPlayListIndex", -99 when there is none.
inline int StoredPlayListIndex() {
    QSettings *settings = Settings::settings();
    settings->beginGroup(QStringLiteral("KvPlayer"));
    const int index = settings->value(QStringLiteral("CurrentPlayListIndex"), -99).toInt();
    settings->endGroup();
    return index;
}

} // namespace tavello::test

#endif
