// The module's date-time script: asks for the time with its response
// interval as soon as its session opens and records every date_time.
#ifndef TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_DT_H
#define TAVELLO_VIRTUALSTICK_MODULE_SCRIPT_DT_H

#include "module_script.h"

namespace tavello::vstick {

class DtScript : public RecordingScript {
public:
    DtScript(uint8_t intervalSeconds, bool refuse = false)
        : RecordingScript(refuse), intervalSeconds_(intervalSeconds) {}
    // The host's date_time answers with their arrival times.
    std::vector<ReceivedApdu> answers() const { return received(tag::kDateTime); }

protected:
    void onOpened(ModuleSessions &sessions, uint16_t ssnb) override;

private:
    const uint8_t intervalSeconds_;
};

} // namespace tavello::vstick

#endif
