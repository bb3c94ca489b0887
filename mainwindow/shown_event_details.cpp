/*
 * Keeps a copy of the values last shown and compares later entries with it. Remember and Matches
 * both extract the values through Read, so the two sides are always built alike.
 */
#include "shown_event_details.h"

namespace {

// A null text reads as empty: the panel shows both alike.
QByteArray TextOf(const char *text) {
    // QByteArray copies the characters up to the terminating zero, so the remembered texts do not
    // depend on the entry's buffers.
    return QByteArray(text != nullptr ? text : "");
}

} // namespace

bool ShownEventDetails::Inputs::operator==(const Inputs &other) const {
    // A field added to Inputs must be filled in Read and compared here, or a change in it goes
    // unnoticed.
    return netId == other.netId && tsId == other.tsId && serviceId == other.serviceId &&
           logo == other.logo && name == other.name && event == other.event &&
           start == other.start && end == other.end && startTime == other.startTime &&
           language == other.language;
}

bool ShownEventDetails::Read(const PlaylistItemInfo &entry, int language, Inputs *inputs) {
    if (entry.pServiceInfo == nullptr || entry.pChannelsItem == nullptr) {
        return false;
    }
    const ServiceKey &key = entry.pServiceInfo->m_stService;
    const ChannelsItem &item = *entry.pChannelsItem;
    inputs->netId = key.m_dwNetId;
    inputs->tsId = key.m_dwTsId;
    inputs->serviceId = key.m_dwServiceId;
    inputs->logo = TextOf(item.logPicData);
    inputs->name = TextOf(item.channelsName);
    inputs->event = TextOf(item.eventName);
    inputs->start = TextOf(item.startTimeChr);
    inputs->end = TextOf(item.endTimeChr);
    inputs->startTime = item.startTime;
    inputs->language = language;
    return true;
}

bool ShownEventDetails::Matches(const PlaylistItemInfo &entry, int language) const {
    Inputs inputs;
    return remembered_ && Read(entry, language, &inputs) && inputs == shown_;
}

void ShownEventDetails::Remember(const PlaylistItemInfo &entry, int language) {
    // When Read fails, shown_ keeps its older values, but the cleared flag stops Matches from
    // using them.
    remembered_ = Read(entry, language, &shown_);
}

void ShownEventDetails::Forget() {
    remembered_ = false;
}
