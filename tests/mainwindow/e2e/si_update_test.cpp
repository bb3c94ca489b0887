// A change of the service information of the multiplex that plays: the
// 490 MHz stream is replaced by one with new PAT, PMT and SDT versions in
// which "Tavello Zwei HD" is gone. The receiver reports the change (event
// 23), the window locks switching and confirms, the receiver updates its
// list (event 24) and the window takes the service out of the play list,
// unlocks switching and plays on.
#include "demo_services.h"
#include "player_harness.h"

#include "demo_band.h"
#include "si_tables.h"
#include "streamkit/section_builder.h"
#include "streamkit/si_table_builder.h"
#include "streamkit/ts_reader.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <fstream>

using tavello::test::PlayerHarness;
namespace demomux = tavello::demomux;
namespace streamkit = tavello::streamkit;

namespace {

// Upper bound only: the monitor's next look at the tables under the
// sanitizers.
constexpr int kWaitMs = 120000;
// Every PID of a demo service lies in its PMT's PID and the fifteen after.
constexpr uint16_t kServicePids = 16;
constexpr uint8_t kNewVersion = 1;

// The section with another version number and its CRC made again.
streamkit::Bytes WithVersion(streamkit::Bytes section, uint8_t version) {
    section[5] = static_cast<uint8_t>((section[5] & 0xC1) | (version << 1));
    section.resize(section.size() - 4);
    streamkit::AppendCrc(section);
    return section;
}

// The PLP's stream with its second service gone: its packets become null
// packets, and the PAT, the first service's PMT and the SDT are sent anew
// with the next version in place of the old ones. Empty on failure.
std::string WriteStreamWithoutSecondService(const QString &folder) {
    const demomux::DemoBand &band = demomux::TheDemoBand();
    const demomux::DemoMultiplex &mux = band.multiplexes.front();
    const demomux::DemoPlp &plp = mux.plps.front();
    const demomux::DemoService &kept = plp.services.at(0);
    const demomux::DemoService &dropped = plp.services.at(1);
    const std::string bandFolder =
        QFileInfo(QStringLiteral(TAVELLO_DEMO_BAND_STICK)).path().toStdString();
    const streamkit::TsPackets in =
        streamkit::ReadTsFile(bandFolder + "/" + demomux::TsFileName(mux, plp));
    const std::vector<streamkit::Bytes> pmts = streamkit::SectionsOfPid(in, kept.pmtPid);
    if (in.empty() || pmts.empty()) {
        return std::string();
    }
    demomux::DemoPlp without = plp;
    without.services = {kept};
    const std::map<uint16_t, streamkit::Bytes> replaced = {
        {0x0000, streamkit::PatSection(plp.tsId, {{kept.serviceId, kept.pmtPid}}, kNewVersion)},
        {kept.pmtPid, WithVersion(pmts.front(), kNewVersion)},
        {0x0011, WithVersion(demomux::SdtOf(band, without), kNewVersion)},
    };
    streamkit::TsPacketiser packetiser;
    streamkit::TsPackets out;
    out.reserve(in.size());
    for (const streamkit::TsPacket &packet : in) {
        const streamkit::TsHeader header = streamkit::ReadHeader(packet);
        const auto table = replaced.find(header.pid);
        if (header.pid >= dropped.pmtPid && header.pid < dropped.pmtPid + kServicePids) {
            out.push_back(streamkit::NullPacket());
        } else if (table == replaced.end()) {
            out.push_back(packet);
        } else if (header.unitStart) {
            const streamkit::TsPackets section = packetiser.Sections(header.pid, {table->second});
            if (section.size() != 1) {
                return std::string();
            }
            out.push_back(section.front());
        } else {
            out.push_back(streamkit::NullPacket());
        }
    }
    const std::string path =
        QDir(folder).filePath(QStringLiteral("mux490-si-update.ts")).toStdString();
    std::ofstream file(path, std::ios::binary);
    const streamkit::Bytes bytes = streamkit::Concat(out);
    file.write(reinterpret_cast<const char *>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return file ? path : std::string();
}

} // namespace

class SiUpdateTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(PlayerHarness::LoadSavedListAndPlay());
        QCOMPARE(tavello::test::CurrentPlayListIndex(), 0);
    }

    void droppedServiceLeavesThePlayList() {
        const QString dropped = QStringLiteral("Tavello Zwei HD");
        QVERIFY(tavello::test::PlayListNames().contains(dropped));
        const std::string stream = WriteStreamWithoutSecondService(QDir::tempPath());
        QVERIFY(!stream.empty());
        QSignalSpy needUpdate(&PlayerHarness::Controller(), &KvController::ChannelNeedUpdateSig);
        QSignalSpy updated(&PlayerHarness::Controller(), &KvController::ChannelUppdateSig);
        const demomux::DemoMultiplex &mux = demomux::TheDemoBand().multiplexes.front();
        QVERIFY(PlayerHarness::Stick().replaceStream(mux.frequencyKhz, 0, stream));

        QTRY_VERIFY_WITH_TIMEOUT(!updated.isEmpty(), kWaitMs);
        QVERIFY(!needUpdate.isEmpty());
        QCOMPARE(updated.first().first().toInt(), 1);
        QStringList expected = tavello::test::DemoServiceNames();
        expected.removeAll(dropped);
        // The new PAT, PMT and SDT versions come in separately, each an
        // update of its own: the first may still list the service, and
        // the one that drops it follows with the stream's next tables.
        QTRY_COMPARE_WITH_TIMEOUT(tavello::test::PlayListNames(), expected, kWaitMs);
        QCOMPARE(tavello::test::CurrentPlayListIndex(), 0);
        const auto problems = tavello::test::WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
    }

    // Switching is unlocked again: a key plays the next service.
    void switchingWorksAgain() {
        QTest::keyClick(&PlayerHarness::Window(), Qt::Key_Right);
        QCOMPARE(tavello::test::CurrentPlayListIndex(), 1);
        const auto problems = tavello::test::WaitForCurrentServicePicture();
        QVERIFY2(problems.empty(), tavello::test::ProblemText(problems).constData());
    }
};

int main(int argc, char **argv) {
    SiUpdateTest tests;
    return tavello::test::RunPlayerScenario(argc, argv, {&tests});
}

#include "si_update_test.moc"
