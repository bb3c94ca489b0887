// Where each message of the stick goes, by its tag.
#include "sas_dongle_walk.h"

#include "ciresource/sas_upgrade_entry.h"
#include "stick/app/ccamsg.h"
#include "stick/app/stick_info.h"
#include "stick/app/tuner.h"

#include "runtime/sm_trace.h"

namespace tavello::sasdongle {

// Chooses the receiving function by tag and calls it directly, on the caller's task. The data
// pointer leads into the received bytes, not to a copy owned here. Nothing is reported back, so a
// receiver's failure shows at most in the trace.
void dispatchStickMessage(const StickMessage &message) {
    switch (message.tag) {
    case SAS_TAG_TUNER_RESET_RSP:
    case SAS_TAG_TUNER_LOCK_RSP:
    case SAS_TAG_TUNER_STATUS_RSP:
    case SAS_TAG_TUNER_STANDBY_RSP:
    case SAS_TAG_TUNER_RESUME_RSP:
    case SAS_TAG_TUNER_LOCK_STATUS_RSP:
        // Six answers share this function, so the tag goes along to tell them apart.
        Tuner_SASNotifyRsp(message.tag, message.data, message.length);
        break;
    case SAS_TAG_DEVICE_INFO_RSP:
        // The upgrade reads the loader sequence number before the record is
        // published.
        SAS_UPGRADE_Process(message.tag, message.data, message.length);
        SAS_Dongle_SaveDongleInfo(message.data, message.length);
        break;
    case SAS_TAG_STICK_TYPE_RSP:
    case SAS_TAG_UPGRADE_STICK:
    case SAS_TAG_UPGRADE_NOTICE:
        SAS_UPGRADE_Process(message.tag, message.data, message.length);
        break;
    case SAS_TAG_CA_MESSAGE:
        // A non-zero result is only traced; the message is not offered again.
        if (CCAMsg_SasDataProc(message.data, message.length) != 0) {
            sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_Callback() - CCAMsg_SasDataProc failed.\r\n");
        }
        break;
    case SAS_TAG_CUSTOMISATION_RSP:
        SAS_Dongle_SaveCustomiseInfo(message.data, message.length);
        break;
    // A message with an unlisted tag is traced and dropped.
    default:
        sm_trace_l4(TRACE_MOD_SAS, "SAS_Dongle_Callback()-other tag 0x%x.\r\n", message.tag);
        break;
    }
}

} // namespace tavello::sasdongle
