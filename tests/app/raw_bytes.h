// Byte strings written as numbers, for texts of the service information.
#ifndef TAVELLO_TESTS_APP_RAW_BYTES_H
#define TAVELLO_TESTS_APP_RAW_BYTES_H

#include <QByteArray>

#include <cstdint>
#include <initializer_list>

namespace tavello::test {

inline QByteArray RawBytes(std::initializer_list<uint8_t> bytes) {
    QByteArray data;
    for (uint8_t byte : bytes) {
        data += static_cast<char>(byte);
    }
    return data;
}

} // namespace tavello::test

#endif
