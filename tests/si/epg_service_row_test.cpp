// Service rows of sdt_main_table: written once per SDT version, names kept
// byte for byte, a failed read writes nothing.
#include "epg_service_row.h"
#include "epg_tasks.h"
#include "guide_db_file.h"
#include "guide_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using tavello::test::GuideDbFile;
using Row = GuideDbFile::Row;

// Builds a record whose ServiceKey begins with network 8395, transport stream 61958 and service
// 783. The default eitFlag 0xFD has bit 0 set and bit 1 clear, and runStatus carries the status
// above bit 0, so 4 << 1 is status 4 with the low bit clear. The name must fit the record's array
// and its 8-bit length.
dvb_service_t serviceRecord(const std::string &name, uint8_t eitFlag = 0xFD,
                            uint8_t runStatus = 4 << 1) {
    dvb_service_t service{};
    service.m_stService = ServiceKey{8395, 61958, 783, 3, 0, 546000};
    service.m_bIsVaild = 1;
    service.m_bSerNameLen = static_cast<uint8_t>(name.size());
    std::memcpy(service.m_pbServiceName, name.data(), name.size());
    const std::string provider = "CESKE RADIOKOMUNIKACE";
    service.m_bPrvdNameLen = static_cast<uint8_t>(provider.size());
    std::memcpy(service.m_pbProNetName, provider.data(), provider.size());
    service.m_bEitFlag = eitFlag;
    service.m_bRunStatus = runStatus;
    service.m_dwLcn = 7;
    return service;
}

class EpgServiceRowTest : public tavello::test::GuideTest {
protected:
    // Uses EXPECT because gtest's ASSERT macros need a void function. An empty table gives an
    // empty Row after the failure is noted.
    Row storedRow() {
        GuideDbFile file;
        const auto rows = file.rows("SELECT * FROM sdt_main_table");
        EXPECT_EQ(rows.size(), 1u);
        return rows.empty() ? Row{} : rows[0];
    }
};

TEST_F(EpgServiceRowTest, NewServiceRowHoldsTheRecordsValues) {
    const dvb_service_t service = serviceRecord("Prima ZOOM");
    ASSERT_EQ(EPG_UpdateSdtServiceInfo(&service, 5), 0);
    // The ids are stored as transport stream, network, service, not in the key's order. Columns 5
    // and 6 are bits 1 and 0 of 0xFD, columns 16 and 17 the two parts of the run status.
    const Row expected{"0",          "5",          "61958",
                       "8395",       "783",        "0",
                       "1",          std::nullopt, "CESKE RADIOKOMUNIKACE",
                       "Prima ZOOM", std::nullopt, std::nullopt,
                       std::nullopt, "7",          "0",
                       "0",          "4",          "0"};
    EXPECT_EQ(storedRow(), expected);
}

TEST_F(EpgServiceRowTest, RowIsRewrittenOnlyForANewVersion) {
    dvb_service_t service = serviceRecord("Children's TV");
    ASSERT_EQ(EPG_UpdateSdtServiceInfo(&service, 5), 0);
    GuideDbFile file;
    // Puts a value into column 14 that the service record does not carry. It must still be 9 after
    // the rewrite for version 6, which a row replaced with fresh defaults would lose.
    ASSERT_EQ(file.exec("UPDATE sdt_main_table SET service_schedule_version = '9'"), SQLITE_OK);

    // Flags and status change along with the name, yet version 5 is already stored: the call
    // succeeds and leaves the row alone.
    service = serviceRecord("Children's TV 2", 0x02, (1 << 1) | 1);
    EXPECT_EQ(EPG_UpdateSdtServiceInfo(&service, 5), 0);
    EXPECT_EQ(storedRow()[9], "Children's TV");

    EXPECT_EQ(EPG_UpdateSdtServiceInfo(&service, 6), 0);
    const Row row = storedRow();
    EXPECT_EQ(row[1], "6");
    EXPECT_EQ(row[5], "1");
    EXPECT_EQ(row[6], "0");
    EXPECT_EQ(row[9], "Children's TV 2");
    EXPECT_EQ(row[14], "9");
    EXPECT_EQ(row[16], "1");
    EXPECT_EQ(row[17], "1");

    service = serviceRecord("Children's TV 3");
    EXPECT_EQ(EPG_UpdateSdtServiceInfo(&service, 6), 0);
    EXPECT_EQ(storedRow()[9], "Children's TV 2");
}

TEST_F(EpgServiceRowTest, NameWithZeroBytesComesBackWhole) {
    // The length 11 is needed because the constructor would otherwise stop at the first zero byte
    // and keep five bytes.
    const std::string name("\x14\x83\xEF\x89\x96\x00\x43\x00\x54\x00\x53", 11);
    const dvb_service_t service = serviceRecord(name);
    ASSERT_EQ(EPG_UpdateSdtServiceInfo(&service, 1), 0);
    EXPECT_EQ(storedRow()[9], name);
    const EPG_ServiceId_t id{783, 61958, 8395};
    EPG_ServiceInfo_t info{};
    ASSERT_EQ(EPG_GetSdtServiceInfo(&id, &info), 0);
    EXPECT_EQ(std::string(info.m_acServiceName, info.m_bServiceNameLen), name);
    EXPECT_EQ(info.m_bVersion, 1);
    EXPECT_EQ(info.m_bRunningStatus, 4);
    EXPECT_EQ(info.m_bPfFlag, 1);
}

TEST_F(EpgServiceRowTest, FailedReadWritesNothing) {
    // EPG_ServiceId_t runs service, transport stream, network, the reverse of the ids in
    // ServiceKey.
    const EPG_ServiceId_t id{783, 61958, 8395};
    EPG_ServiceInfo_t info{};
    // A service without a row gives -2, while a read that fails gives SQLite's own code, so the
    // two cases stay distinct.
    EXPECT_EQ(EPG_GetSdtServiceInfo(&id, &info), -2);
    GuideDbFile file;
    ASSERT_EQ(file.exec("DROP TABLE sdt_main_table"), SQLITE_OK);
    const dvb_service_t service = serviceRecord("Prima ZOOM");
    EXPECT_EQ(EPG_GetSdtServiceInfo(&id, &info), SQLITE_ERROR);
    EXPECT_EQ(EPG_UpdateSdtServiceInfo(&service, 5), SQLITE_ERROR);
    // The table is still gone, so -1 in place of SQLITE_ERROR shows that the initialised flag is
    // checked first.
    EPG_SetInitialised(0);
    EXPECT_EQ(EPG_UpdateSdtServiceInfo(&service, 5), -1);
}

} // namespace
