// Puts the time into a played stream, as a broadcast would: TDT and TOT
// sections already on PID 0x14 are rewritten; a stream without PID 0x14 gets
// a TDT and a TOT packet inserted at the configured delay into the playout
// and then at the configured interval. The time is the platform clock's UTC
// time, or a configured time base plus the position in the stream.
#ifndef TAVELLO_VIRTUALSTICK_TS_TIME_INJECTOR_H
#define TAVELLO_VIRTUALSTICK_TS_TIME_INJECTOR_H

#include "vstick_config.h"

#include <cstdint>

namespace tavello::vstick {

class TsTimeInjector {
public:
    void restart(bool streamHasTimePid, const TimeInjection &time);
    // Writes a packet of its own when one is due at this point of the
    // stream; false when none is (the stream's next packet goes out).
    bool insert(uint8_t *packet, uint64_t streamMs);
    // Rewrites a time table of the stream in place.
    void rewrite(uint8_t *packet, uint64_t streamMs) const;
    // The UTC time the tables give at this point of the stream.
    int64_t utcAt(uint64_t streamMs) const;

private:
    enum class Next { None, Tdt, Tot };

    int offsetAt(int64_t utcSeconds) const;
    // Writes the table into a section that starts the payload at offset
    // (after its pointer field); false when it does not fit.
    bool writeTable(uint8_t *packet, uint32_t offset, uint8_t tableId, uint64_t streamMs) const;

    TimeInjection time_;
    bool rewrite_ = false;
    Next next_ = Next::None;
    bool scheduled_ = false;
    uint64_t nextTablesMs_ = 0;
    uint8_t counter_ = 0;
};

} // namespace tavello::vstick

#endif
