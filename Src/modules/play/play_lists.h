// The lists the play task announces: the decoder stream lists of events 20
// to 22 and the stream information of event 12, built from the play tables.
#ifndef TAVELLO_PLAY_PLAY_LISTS_H
#define TAVELLO_PLAY_PLAY_LISTS_H

#include "play/play.h"
#include "play_tables.h"
#include "stick/link/es_list.h"

#include <cstdint>
#include <functional>

namespace tavello::play {

struct DecodeChoice {
    EsList list{};
    // PID of the listed audio stream, ES_PID_NONE when none is listed.
    uint16_t audioPid = ES_PID_NONE;
    // Whether that stream was chosen by the rule rather than taken as the
    // service's first audio stream.
    bool audioChosen = false;
};

// The first video stream and the first audio stream that wanted() accepts,
// in table order; without such an audio stream the first audio stream.
DecodeChoice chooseStreams(const EsTable &table, uint16_t programNumber,
                           const std::function<bool(const EsInfo &)> &wanted);
// Every used audio and video stream, in table order.
EsList streamsToStop(const EsTable &table, uint16_t programNumber);
// The audio streams with a known language, then each teletext stream with
// its subtitle pages, then the subtitle items; at most 32 items.
MoreInfo_t streamInformation(const PlayTables &tables);

} // namespace tavello::play

#endif
