/*
 * Compares and classifies single service records without touching a list or changing a record.
 * Sameness has two levels: isSameService goes by the key, and isSameServiceInfo adds flags and
 * names. isListed, isTv and isRadio all build on isValid, while hasWatchableClass looks at the
 * class alone and so also accepts invalid records.
 */
#include "channel_rules.h"

#include <cstring>

namespace tavello::channel {

bool isSameService(const ServiceKey &a, const ServiceKey &b) {
    if (a.m_dwNetId != b.m_dwNetId || a.m_dwTsId != b.m_dwTsId ||
        a.m_dwServiceId != b.m_dwServiceId) {
        return false;
    }
    // Frequency 0 on either side stands for any frequency and also switches off the tuner type
    // test. The relation therefore does not carry over: records on 500 and 600 with equal ids both
    // match a key with 0, but not each other.
    if (a.m_dwFrqn == 0 || b.m_dwFrqn == 0) {
        return true;
    }
    return a.m_dwFrqn == b.m_dwFrqn && a.m_bTunerType == b.m_bTunerType;
}

// Unlike in isSameService, frequency 0 is no wildcard here and equals only another 0.
bool isSameTs(const ServiceKey &a, const ServiceKey &b) {
    return a.m_dwTsId == b.m_dwTsId && a.m_bTunerType == b.m_bTunerType && a.m_dwFrqn == b.m_dwFrqn;
}

namespace {

bool sameFlags(const dvb_service_t &a, const dvb_service_t &b) {
    return a.m_bIsVaild == b.m_bIsVaild && a.m_bSerType == b.m_bSerType &&
           a.m_bSerNameLen == b.m_bSerNameLen && a.m_bPrvdNameLen == b.m_bPrvdNameLen &&
           a.m_bPlpId == b.m_bPlpId && a.m_bProfileType == b.m_bProfileType &&
           a.m_bIsLcnValid == b.m_bIsLcnValid && a.m_bIsVisible == b.m_bIsVisible &&
           a.m_dwLcn == b.m_dwLcn;
}

// The lengths are compared before; a length byte may claim more than the
// 128 bytes a record holds.
bool sameName(const uint8_t *a, const uint8_t *b, uint8_t length) {
    // Lengths are capped at the size of the name field: a length byte of 200 compares 128 bytes.
    return std::memcmp(a, b, length < DVB_NAME_BYTES ? length : DVB_NAME_BYTES) == 0;
}

// A service name of length 0 never compares equal; an empty provider name
// always does.
bool sameNames(const dvb_service_t &a, const dvb_service_t &b) {
    return a.m_bSerNameLen != 0 &&
           sameName(a.m_pbServiceName, b.m_pbServiceName, a.m_bSerNameLen) &&
           (a.m_bPrvdNameLen == 0 ||
            sameName(a.m_pbProNetName, b.m_pbProNetName, a.m_bPrvdNameLen));
}

} // namespace

bool isSameServiceInfo(const dvb_service_t &a, const dvb_service_t &b) {
    // The order matters: sameNames uses only the lengths of a, which sameFlags has already found
    // equal to those of b.
    return isSameService(a.m_stService, b.m_stService) && sameFlags(a, b) && sameNames(a, b);
}

bool isValid(const dvb_service_t &service) {
    if (service.m_bIsVaild != 1) {
        return false;
    }
    // Without a channel number visibility does not matter. With one, the service must be visible
    // and the number other than 0; a number flag other than 0 or 1 makes the record invalid.
    return service.m_bIsLcnValid == 0 ||
           (service.m_bIsLcnValid == 1 && service.m_bIsVisible == 1 && service.m_dwLcn != 0);
}

bool hasWatchableClass(const dvb_service_t &service) {
    return service.m_bSerType == kClassTv || service.m_bSerType == kClassRadio ||
           service.m_bSerType == kClassHdTv;
}

bool isListed(const dvb_service_t &service) {
    return isValid(service) && hasWatchableClass(service);
}

// HD services count as TV, so a listed service is either TV or radio.
bool isTv(const dvb_service_t &service) {
    return isValid(service) && (service.m_bSerType == kClassTv || service.m_bSerType == kClassHdTv);
}

bool isRadio(const dvb_service_t &service) {
    return isValid(service) && service.m_bSerType == kClassRadio;
}

bool isOnTuning(const dvb_service_t &service, const TunerBaseParam &tuning) {
    return service.m_stService.m_dwFrqn == tuning.m_dwFrequency &&
           service.m_stService.m_bTunerType == tuning.m_bTunerType;
}

// t2 must point to two bytes; it is read without a null test.
bool isOnPlp(const dvb_service_t &service, const uint8_t *t2) {
    return service.m_bPlpId == t2[0] && service.m_bProfileType == t2[1];
}

} // namespace tavello::channel
