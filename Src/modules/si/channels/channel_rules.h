// The rules every service-list operation uses: when two records are the same
// service, lie on one transport stream or carry the same information, when a
// service is valid, listed, TV or radio, and when it belongs to a tuning.
#ifndef TAVELLO_SI_CHANNEL_RULES_H
#define TAVELLO_SI_CHANNEL_RULES_H

#include "si/dvb_service.h"
#include "si/tuner_base_param.h"

namespace tavello::channel {

enum ServiceClass : uint8_t {
    kClassUndescribed = 0,
    kClassTv = 1,
    kClassRadio = 2,
    kClassHdTv = 3,
    kClassData = 4,
};

// Same ids, and either frequency 0 or equal frequencies and tuner types.
bool isSameService(const ServiceKey &a, const ServiceKey &b);
// Transport stream id, tuner type and frequency equal.
bool isSameTs(const ServiceKey &a, const ServiceKey &b);
bool isSameServiceInfo(const dvb_service_t &a, const dvb_service_t &b);
// Described by an SDT and, when numbered, visible with a number.
bool isValid(const dvb_service_t &service);
// Class 1, 2 or 3: a service the user can watch or listen to.
bool hasWatchableClass(const dvb_service_t &service);
bool isListed(const dvb_service_t &service);
bool isTv(const dvb_service_t &service);
bool isRadio(const dvb_service_t &service);
// Frequency and tuner type equal the tuning's.
bool isOnTuning(const dvb_service_t &service, const TunerBaseParam &tuning);
// PLP id and profile equal t2[0] and t2[1].
bool isOnPlp(const dvb_service_t &service, const uint8_t *t2);

} // namespace tavello::channel

#endif
