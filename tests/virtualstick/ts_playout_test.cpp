// The virtual stick's transport stream: pacing at the multiplex's bit rate
// on the platform clock, the loop seam and the time tables it puts in.
#include "stick_identity.h"
#include "streamkit/eit_builder.h"
#include "streamkit/section_builder.h"
#include "streamkit/ts_reader.h"
#include "test_clock.h"
#include "virtual_stick_device.h"
#include "virtual_stick_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <future>
#include <thread>

namespace tavello::test {

using namespace tavello::streamkit;
namespace {

using namespace std::chrono_literals;
using vstick::VirtualStickDevice;

// The tests sort packets by these PIDs. In DVB, 0x12 carries the event tables and 0x14 the time
// tables TDT and TOT; 0x1FFF marks null packets, whose continuity counter has no meaning.
constexpr uint16_t kVideoPid = 0x100;
constexpr uint16_t kNullPid = 0x1FFF;
constexpr uint16_t kTimePid = 0x14;
constexpr uint16_t kEitPid = 0x12;

// The header 47 1F FF 10 is the sync byte, PID 0x1FFF without a unit start, and payload only with
// counter 0. The 0xFF fill remains as the payload.
TsPacket NullPacket() {
    TsPacket packet;
    packet.fill(0xFF);
    packet[0] = 0x47;
    packet[1] = 0x1F;
    packet[2] = 0xFF;
    packet[3] = 0x10;
    return packet;
}

// Packets of one PID, with a null packet after every ninth.
TsPackets VideoWithNulls(size_t count) {
    TsPacketiser packetiser;
    TsPackets packets;
    // Positions 9, 19, 29 and so on become null packets, so a count of 600 gives 540 video and 60
    // null packets. The null packets bypass the packetiser, so they use up none of the video PID's
    // counters.
    for (size_t i = 0; i < count; ++i) {
        packets.push_back(i % 10 == 9 ? NullPacket()
                                      : packetiser.Payload(kVideoPid, false, Bytes(184, 0x11)));
    }
    return packets;
}

// The section a packet starts with, or nothing.
Bytes SectionOf(const TsPacket &packet) {
    TsHeader header = ReadHeader(packet);
    if (!header.unitStart || header.payloadOffset >= kTsPacketSize) {
        return {};
    }
    // At a unit start the payload opens with the pointer field, the number of bytes to skip before
    // the first section. With the payload at 4 and a pointer of 0 the section starts at byte 5.
    size_t start = header.payloadOffset + 1 + packet[header.payloadOffset];
    // The low 12 bits of bytes 1 and 2 count what follows the three header bytes: a TDT with 70 05
    // is 3 + 5 = 8 bytes long.
    size_t length = 3 + (((packet[start + 1] & 0x0F) << 8) | packet[start + 2]);
    return Bytes(packet.begin() + start, packet.begin() + start + length);
}

// Finds one section per packet, the one the pointer field leads to. A section behind another in
// the same packet is not seen, and the section has to end within its packet, as the 8 bytes of a
// TDT and the 29 of a TOT do.
std::vector<Bytes> SectionsOn(const TsPackets &packets, uint16_t pid, uint8_t tableId) {
    std::vector<Bytes> sections;
    for (const TsPacket &packet : packets) {
        if (ReadHeader(packet).pid == pid) {
            Bytes section = SectionOf(packet);
            if (!section.empty() && section[0] == tableId) {
                sections.push_back(section);
            }
        }
    }
    return sections;
}

// The TOT the stick puts in, with its CRC left out: the clock's time in
// Berlin in winter.
Bytes ExpectedTotHead(uint8_t seconds) {
    // The length 0x1A gives 3 + 26 = 29 bytes, 25 of them here and 4 for the CRC. EE 71 is the
    // Modified Julian Date 61041, 1 January 2026, and the time is BCD, so seconds must be passed
    // as 0x10 for ten. The time of change repeats the current time and the next offset repeats the
    // present one, +01:00.
    return {0x73, 0x70, 0x1A, 0xEE, 0x71, 0x00, 0x00, seconds, 0xF0, 0x0F,    0x58, 0x0D, 'D',
            'E',  'U',  0x02, 0x01, 0x00, 0xEE, 0x71, 0x00,    0x00, seconds, 0x01, 0x00};
}

// The stick runs on the test clock at one packet per millisecond, so milliseconds on the clock and
// packets due are the same number. Start must come first, as it creates, plugs and locks the
// device; then ReadAsync leaves a read waiting while the test moves the clock, or Play moves the
// clock itself and collects whole reads.
class TsPlayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The expected TOT has Berlin's offset, so the zone must not depend on the machine. tzset
        // makes the C library take up the new value.
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }

    void Start(const TsPackets &file, bool injectTime = false,
               const vstick::TimeInjection &time = {}) {
        vstick::VirtualStickConfig config =
            OneMultiplexConfig(WriteTsFile("playout.ts", file), kOnePacketPerMs, injectTime);
        config.multiplexes[0].time = time;
        device_ = VirtualStickDevice::create(config);
        device_->plug();
        enumeration_ = device_->enumeration();
        // The assertion ends only Start when the lock fails; the calling test goes on.
        ASSERT_TRUE(device_->lock(kTestFrequencyKhz));
    }

    std::future<int> ReadAsync(size_t packets, int timeoutMs) {
        // The count is taken before the read starts, so a change in it shows that the read has
        // reached the stick. Without that wait the test could move the clock before the read has
        // begun, and its time-out would count from a later time.
        uint64_t reads = device_->transferCount(usb::kStickTsInEndpoint);
        // The read writes into this member from another thread, so no second ReadAsync may start
        // before the first has been collected.
        buffer_.assign(packets * kTsPacketSize, 0);
        auto read = std::async(std::launch::async, [this, timeoutMs] {
            return device_->hostRead(enumeration_, usb::kStickTsInEndpoint, buffer_.data(),
                                     static_cast<int>(buffer_.size()), timeoutMs);
        });
        EXPECT_TRUE(WaitUntil("the read at the stick", [&] {
            return device_->transferCount(usb::kStickTsInEndpoint) != reads;
        }));
        return read;
    }

    // Plays count packets (a whole number of reads of 256), moving the
    // clock on as they become due.
    TsPackets Play(size_t count) {
        TsPackets played;
        std::vector<uint8_t> buffer(256 * kTsPacketSize);
        // The count is rounded up to whole reads: 11000 packets take 43 reads and give 11008.
        while (played.size() < count) {
            // The clock moves before the read because the read blocks this same thread: its 256
            // packets must already be due, as nothing else here would advance the clock.
            clock_->advance(256);
            int bytes = device_->hostRead(enumeration_, usb::kStickTsInEndpoint, buffer.data(),
                                          static_cast<int>(buffer.size()), 1000);
            EXPECT_EQ(static_cast<int>(buffer.size()), bytes);
            TsPackets chunk = SplitPackets(buffer.data(), buffer.size());
            played.insert(played.end(), chunk.begin(), chunk.end());
        }
        return played;
    }

    // Declared before the device, so the clock is in place before the device is made and goes only
    // after the device pointer has been released.
    os::ScopedTestClock clock_;
    std::shared_ptr<VirtualStickDevice> device_;
    uint32_t enumeration_ = 0;
    std::vector<uint8_t> buffer_;
};

TEST_F(TsPlayoutTest, ReadReturnsWhenItsPacketsAreDueOrAtItsTimeOut) {
    struct Case {
        const char *what;
        size_t packets;
        int timeoutMs;
        uint64_t returnsAfterMs;
        int bytes;
    };
    // The read ends at whichever comes first. With 256 packets wanted and a time-out of 100 ms,
    // 100 packets are due by then and the read returns these 18800 bytes instead of an error.
    const Case cases[] = {
        {"256 packets due", 256, 1000, 256, 256 * 188},
        {"the read size due", 10, 1000, 10, 10 * 188},
        {"time-out with 100 packets due", 256, 100, 100, 100 * 188},
    };
    Start(VideoWithNulls(600));
    for (const Case &c : cases) {
        // A new lock starts the pacing afresh.
        ASSERT_TRUE(device_->lock(kTestFrequencyKhz));
        auto read = ReadAsync(c.packets, c.timeoutMs);
        // One millisecond short of the end the read must still be blocked, which the 50 ms of real
        // time check; the last millisecond then releases it.
        clock_->advance(c.returnsAfterMs - 1);
        EXPECT_EQ(std::future_status::timeout, read.wait_for(50ms)) << c.what;
        clock_->advance(1);
        EXPECT_EQ(c.bytes, read.get()) << c.what;
    }
}

TEST_F(TsPlayoutTest, UnlockedStickTimesOut) {
    Start(VideoWithNulls(600));
    device_->unlock();
    auto read = ReadAsync(256, 300);
    // This goes well past the 300 ms time-out. Without a lock no packet is due, so the read gives
    // the error and not a partial count.
    clock_->advance(1000);
    EXPECT_EQ(-ETIMEDOUT, read.get());
}

TEST_F(TsPlayoutTest, CountersRunOnAcrossTheLoopSeam) {
    // The 20 video packets are no multiple of 16, so the 4-bit counter does not meet its first
    // value again at the seam. PID 0x101 has 7 payload packets and an adaptation-only packet at
    // each end; those two carry no payload and must not advance the counter.
    TsPacketiser packetiser;
    TsPackets file;
    file.push_back(packetiser.AdaptationOnly(0x101));
    for (int i = 0; i < 20; ++i) {
        file.push_back(packetiser.Payload(kVideoPid, i == 0, Bytes(184, 0x22)));
        if (i % 3 == 0) {
            file.push_back(packetiser.Payload(0x101, false, Bytes(184, 0x33)));
        }
        if (i % 5 == 0) {
            file.push_back(NullPacket());
        }
    }
    file.push_back(packetiser.AdaptationOnly(0x101));
    ContinuityChecker plainRepeat;
    for (int loop = 0; loop < 3; ++loop) {
        plainRepeat.Feed(file);
    }
    ASSERT_GT(plainRepeat.Breaks(), 0u) << "the file does not loop seamlessly by itself";

    Start(file);
    ContinuityChecker played;
    // The file has 33 packets, and the 99 asked for are rounded up to one read of 256, which is
    // seven whole loops and 25 packets more.
    played.Feed(Play(file.size() * 3));
    EXPECT_EQ(0u, played.Breaks());
}

TEST_F(TsPlayoutTest, InjectedTimeTablesComeEveryFiveSeconds) {
    Start(VideoWithNulls(1000), true);
    // The 11008 packets last about 11 s, which holds the tables due at 0, 5 and 10 s but not the
    // one at 15 s.
    TsPackets played = Play(11 * 1000);

    std::vector<Bytes> tdts = SectionsOn(played, kTimePid, 0x70);
    ASSERT_EQ(3u, tdts.size());
    const uint8_t seconds[] = {0x00, 0x05, 0x10};
    for (size_t i = 0; i < tdts.size(); ++i) {
        EXPECT_EQ((Bytes{0x70, 0x70, 0x05, 0xEE, 0x71, 0x00, 0x00, seconds[i]}), tdts[i]);
    }
    std::vector<Bytes> tots = SectionsOn(played, kTimePid, 0x73);
    ASSERT_EQ(3u, tots.size());
    for (size_t i = 0; i < tots.size(); ++i) {
        // The CRC taken over a whole section, its own CRC field included, is 0 when the section is
        // intact.
        EXPECT_EQ(0u, Crc32Of(tots[i]));
        EXPECT_EQ(ExpectedTotHead(seconds[i]), Bytes(tots[i].begin(), tots[i].end() - 4));
    }
    ContinuityChecker continuity;
    continuity.Feed(played);
    EXPECT_EQ(0u, continuity.Breaks(kTimePid));
}

TEST_F(TsPlayoutTest, TimeTablesFollowAConfiguredTimeBaseDelayAndInterval) {
    TsPacketiser packetiser;
    TsPackets file;
    // Without null packets in the file there is no room to reuse, so the time tables can only be
    // put between the video packets.
    for (int i = 0; i < 500; ++i) {
        file.push_back(packetiser.Payload(kVideoPid, false, Bytes(184, 0x11)));
    }
    vstick::TimeInjection time;
    time.utcStart = 1648879200; // 2022-04-02 06:00:00 UTC
    time.offsetMinutes = 120;
    time.delayMs = 2000;
    time.intervalMs = 3000;
    Start(file, true, time);
    // 6144 packets last 6.144 s: tables are due after the delay at 2 s and one interval later at 5
    // s, while the next at 8 s falls outside.
    TsPackets played = Play(6 * 1024);

    std::vector<Bytes> tdts = SectionsOn(played, kTimePid, 0x70);
    ASSERT_EQ(2u, tdts.size());
    EXPECT_EQ((Bytes{0x70, 0x70, 0x05, 0xE9, 0x17, 0x06, 0x00, 0x02}), tdts[0]);
    EXPECT_EQ((Bytes{0x70, 0x70, 0x05, 0xE9, 0x17, 0x06, 0x00, 0x05}), tdts[1]);
    std::vector<Bytes> tots = SectionsOn(played, kTimePid, 0x73);
    ASSERT_EQ(2u, tots.size());
    // The 12 bytes skipped are the section header, the UTC time, the loop length and the
    // descriptor's tag and length. The 120 minutes appear as BCD 02 00.
    EXPECT_EQ((Bytes{'D', 'E', 'U', 0x02, 0x02, 0x00}),
              Bytes(tots[0].begin() + 12, tots[0].begin() + 18));
    // They come in addition: the stream goes on without a gap.
    ContinuityChecker continuity;
    continuity.Feed(played);
    EXPECT_EQ(0u, continuity.Breaks());
    const auto video = std::count_if(played.begin(), played.end(), [](const TsPacket &packet) {
        return ReadHeader(packet).pid == kVideoPid;
    });
    // Two TDTs and two TOTs of one packet each make the 4 packets that are not video.
    EXPECT_EQ(played.size() - 4, static_cast<size_t>(video));
}

TEST_F(TsPlayoutTest, TimeTablesOfTheStreamAreRewrittenWithTheClocksTime) {
    TsPacketiser packetiser;
    TsPackets file = VideoWithNulls(200);
    Bytes oldTdt = BuildShortSection(0x70, {0xC0, 0x79, 0x12, 0x34, 0x56});
    Bytes oldTot =
        BuildShortSection(0x73, {0xC0, 0x79, 0x12, 0x34, 0x56, 0xF0, 0x0F, 0x58, 0x0D, 'I',  'T',
                                 'A',  0x02, 0x02, 0x00, 0xC0, 0x79, 0x00, 0x00, 0x00, 0x01, 0x00},
                          true);
    file += packetiser.Sections(kTimePid, {oldTdt});
    file += packetiser.Sections(kTimePid, {oldTot});
    file += VideoWithNulls(56);
    Start(file, true);
    // One loop is 200 + 1 + 1 + 56 = 258 packets, so 512 packets reach the tables twice, at 200
    // and 201 and again at 458 and 459. Exactly two of each shows that none were added beside the
    // stream's own, and all fall within the clock's first second.
    TsPackets played = Play(512);

    std::vector<Bytes> tdts = SectionsOn(played, kTimePid, 0x70);
    std::vector<Bytes> tots = SectionsOn(played, kTimePid, 0x73);
    ASSERT_EQ(2u, tdts.size());
    ASSERT_EQ(2u, tots.size());
    EXPECT_EQ((Bytes{0x70, 0x70, 0x05, 0xEE, 0x71, 0x00, 0x00, 0x00}), tdts[0]);
    EXPECT_EQ(0u, Crc32Of(tots[1]));
    EXPECT_EQ(ExpectedTotHead(0x00), Bytes(tots[1].begin(), tots[1].end() - 4));
    EXPECT_TRUE(SectionsOn(played, kNullPid, 0x70).empty());
}

// A stream made an hour ago: its present/following table names the events
// of then, its schedule the events of the whole day. The stick sends the
// present and following events of the clock's time, built from the
// schedule, with a new version each time they change; without being asked
// it sends the stream's own table.
TEST_F(TsPlayoutTest, PresentFollowingAreBuiltFromTheScheduleForTheClocksTime) {
    int64_t now = 0;
    uint32_t ms = 0;
    os::currentClock().utcNow(&now, &ms);
    const EitService service{0x101, 0x201, 0x3001};
    auto event = [](uint16_t id, int64_t start, uint32_t duration) {
        EitEvent made;
        made.eventId = id;
        made.startUtc = start;
        made.duration = duration;
        made.descriptors = ShortEventDescriptor("deu", "Sendung " + std::to_string(id), "");
        made.runningStatus = 0;
        return made;
    };
    // The events follow each other without a gap. Seen from now, 7 runs from -3600 to -600 s, 8
    // from -600 to 1200 s and 9 from 1200 to 4800 s.
    const std::vector<EitEvent> events = {event(7, now - 3600, 3000), event(8, now - 600, 1800),
                                          event(9, now + 1200, 3600)};
    TsPacketiser packetiser;
    TsPackets file = VideoWithNulls(100);
    file += packetiser.Sections(kEitPid, {EitSectionOf(0x50, service, 3, events)});
    file += VideoWithNulls(100);
    const Bytes stalePresent = EitSectionOf(0x4E, service, 7, {events[0]}, 0, 1);
    const Bytes staleFollowing = EitSectionOf(0x4E, service, 7, {events[1]}, 1, 1);
    file += packetiser.Sections(kEitPid, {stalePresent, staleFollowing});
    file += VideoWithNulls(100);

    // The last present and following sections sent by the end of a loop.
    auto lastPresentFollowing = [this, &file] {
        std::vector<Bytes> last(2);
        // A whole file plus one read passes both sections wherever in the loop it begins. Byte 6
        // is the section number, 0 for present and 1 for following; later sections overwrite
        // earlier ones, and one that never came stays empty and fails the size check below.
        for (const Bytes &section : SectionsOfPid(Play(file.size() + 256), kEitPid)) {
            if (section[0] == 0x4E && section[6] < 2) {
                last[section[6]] = section;
            }
        }
        return last;
    };

    vstick::TimeInjection time;
    Start(file, true, time);
    EXPECT_EQ((std::vector<Bytes>{stalePresent, staleFollowing}), lastPresentFollowing());

    struct Case {
        const char *what;
        uint64_t afterMs;
        int present; // event id, 0 for none
        int following;
    };
    // The times add up, as the clock is not set back between cases: 1800 s falls in event 9, and
    // 1800 + 3600 = 5400 s lies after its end at 4800 s.
    const Case cases[] = {
        {"at the clock's time", 0, 8, 9},
        {"once the present has ended", 1800 * 1000, 9, 0},
        {"after the schedule's last event", 3600 * 1000, 0, 0},
    };
    time.presentFollowingFromSchedule = true;
    Start(file, true, time);
    int lastVersion = -1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clock_->advance(c.afterMs);
        const std::vector<Bytes> sections = lastPresentFollowing();
        const int wanted[] = {c.present, c.following};
        for (int number = 0; number < 2; ++number) {
            const Bytes &section = sections[number];
            // 14 header bytes and 4 of CRC make the smallest section. One without an event is
            // still sent, at exactly this size.
            ASSERT_GE(section.size(), 18u) << "section " << number;
            EXPECT_EQ(0u, Crc32Of(section));
            // In order: service id, transport stream id, original network id, last section number
            // of the segment and last table id.
            EXPECT_EQ((Bytes{0x01, 0x01, 0x02, 0x01, 0x30, 0x01, 0x01, 0x4E}),
                      (Bytes{section[3], section[4], section[8], section[9], section[10],
                             section[11], section[12], section[13]}));
            EXPECT_EQ(sections[0][5], section[5]) << "one version for both sections";
            if (wanted[number] == 0) {
                EXPECT_EQ(18u, section.size()) << "section " << number << " has an event";
                continue;
            }
            // An event takes 12 bytes before its descriptors, so anything longer has descriptors
            // too.
            ASSERT_GT(section.size(), 18u + 12u) << "section " << number;
            EXPECT_EQ(wanted[number], section[14] << 8 | section[15]);
            // Running for the present event, not yet running for the next.
            EXPECT_EQ(number == 0 ? 4 : 1, section[24] >> 5);
            // Event ids start at 7, so id 8 is events[1]. The comparison starts at byte 25 because
            // byte 24 holds the running status, which is 0 in the made event, and it leaves out
            // the CRC, which differs with the header.
            const Bytes expected =
                EitSectionOf(0x4E, service, 0, {events[wanted[number] - 7]}, number, 1);
            EXPECT_EQ(Bytes(expected.begin() + 25, expected.end() - 4),
                      Bytes(section.begin() + 25, section.end() - 4))
                << "the schedule's descriptors";
        }
        // The version is in bits 1 to 5: a byte of 0xCF gives 7. The initial -1 matches no
        // version, so the first case passes this check.
        const int version = sections[0][5] >> 1 & 0x1F;
        EXPECT_NE(lastVersion, version);
        lastVersion = version;
    }
    ContinuityChecker continuity;
    continuity.Feed(Play(file.size()));
    EXPECT_EQ(0u, continuity.Breaks(kEitPid));
}

} // namespace
} // namespace tavello::test
