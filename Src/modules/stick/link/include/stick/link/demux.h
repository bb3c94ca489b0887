// Software demultiplexer: section, PES and TS-packet filters on the packets
// that "Demux_Task" hands over one by one.
#ifndef TAVELLO_STICK_DEMUX_H
#define TAVELLO_STICK_DEMUX_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define DEMUX_INVALID_HANDLE (-1)
#define DEMUX_SLOTS_PER_PID 8
#define DEMUX_MAX_FILTER_WORDS 16

// Receives one whole section (section_length + 3 bytes), one whole PES
// packet (PES_packet_length + 6 bytes) or one 188-byte TS packet. The data
// belongs to the demultiplexer and is valid only during the call; the
// result is ignored. Runs on the thread that filters the packet.
typedef int (*Demux_FilterCallback)(int32_t handle, const uint8_t *data, uint32_t length);

typedef struct Demux_SectionFilterRequest {
    uint16_t pid;
    uint8_t filterCount; // words in filterWords, at most 16
    uint8_t crcCheck;    // 1: deliver only sections whose CRC-32 is correct
    // Word i applies to byte i of the section (byte 0 is the table id): the
    // mask in the high byte, the value in the low byte.
    const uint16_t *filterWords;
    Demux_FilterCallback callback;
} Demux_SectionFilterRequest;

typedef struct Demux_PesFilterRequest {
    uint16_t pid;
    uint16_t reserved;
    Demux_FilterCallback callback;
} Demux_PesFilterRequest;

// A TS-packet filter is asked for in the same way as a PES filter.
typedef Demux_PesFilterRequest Demux_TsFilterRequest;

// Clears the PID table; filters still open are forgotten and their data freed.
void Demux_Init(void);
// Filters one packet; anything but a 188-byte packet with the sync byte is
// dropped. Completed sections and PES packets are delivered before it
// returns.
void Demux_ProcessPacket(uint32_t length, const uint8_t *packet);

// Open: 0 and the handle (slot | PID << 16); -1 and handle -1 for a bad
// request, a PID of 8192 or more, or a PID that already has 8 filters.
int Filter_OpenSectionFilter(const Demux_SectionFilterRequest *request, int32_t *handle);
int Filter_OpenPesFilter(const Demux_PesFilterRequest *request, int32_t *handle);
int Filter_OpenTsFilter(const Demux_TsFilterRequest *request, int32_t *handle);

// Close: 0, or -1 when the handle names no open filter of that kind. Once a
// close returns, its callback is not running on another thread and will
// not run again; a close from inside a callback takes effect for the rest
// of the packet being delivered.
int Filter_CloseSectionFilter(int32_t handle, uint16_t pid);
int Filter_ClosePesFilter(int32_t handle);
int Filter_CloseTsFilter(int32_t handle);

#ifdef __cplusplus
}
#endif

#endif
