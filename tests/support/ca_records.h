// Conditional-access records as the receiver hands them to the user
// interface or keeps them in its message store: zero-filled, with a text
// of the given bytes and its length.
#ifndef TAVELLO_TEST_SUPPORT_CA_RECORDS_H
#define TAVELLO_TEST_SUPPORT_CA_RECORDS_H

#include "stick/app/ccamsg.h"

#include <cstring>
#include <string>

namespace tavello::test {

inline CaMsgInfo_t CaRecord(const std::string &text) {
    CaMsgInfo_t record;
    std::memset(&record, 0, sizeof(record));
    text.copy(reinterpret_cast<char *>(record.m_bMsgData), sizeof(record.m_bMsgData));
    record.m_wDataLen = static_cast<uint16_t>(text.size());
    return record;
}

// A mail of the store, in the state given (new or read); stored mails
// differ by their CRC.
inline CaMsgInfo_t StoredMail(const std::string &text, uint8_t status, uint16_t crc) {
    CaMsgInfo_t record = CaRecord(text);
    record.m_MotionType = 1;
    record.m_bStatus = status;
    record.m_wCrcValue = crc;
    return record;
}

// A steady fingerprint (flashing bit clear) of 10 s: type 0 text in a box,
// 1 dot pattern; the option block as given (position, box and text colours).
inline CaMsgInfo_t FingerprintRecord(const std::string &text, uint8_t type, uint8_t coverage,
                                     const uint8_t (&options)[10]) {
    CaMsgInfo_t record = CaRecord(text);
    record.m_wMsgType = CCAMSG_TYPE_FINGERPRINT;
    record.m_wDuration = 10;
    record.m_bFlashing = 0;
    record.m_bCoverage = coverage;
    record.m_bFingerPrintType = type;
    std::memcpy(record.m_stFpOption, options, sizeof(options));
    return record;
}

} // namespace tavello::test

#endif
