// The PES packets of a real capture: a file of PES packets one after the
// other, or the packets of one PID of a transport stream.
#ifndef TAVELLO_FUZZ_CAPTURE_PACKETS_H
#define TAVELLO_FUZZ_CAPTURE_PACKETS_H

#include <cstdint>
#include <string>
#include <vector>

namespace tavello::fuzz {

using Packet = std::vector<uint8_t>;

// The packets of a PES file. Bytes that do not start a packet are passed
// over up to the next start code, as a damaged capture may hold some.
std::vector<Packet> PesOfPesFile(const std::vector<uint8_t> &bytes);

// The PES packets of the PID in a transport stream, each from a packet with
// payload_unit_start_indicator up to the next one; packets that lost their
// sync byte are passed over.
std::vector<Packet> PesOfTransportStream(const std::vector<uint8_t> &bytes, uint16_t pid);

// The file's bytes; false when it cannot be read.
bool ReadCapture(const std::string &path, std::vector<uint8_t> *bytes);

} // namespace tavello::fuzz

#endif
