// The platform's stand-ins for the registry, the BIOS values and the file
// version resource.
#include "dmi_system_info.h"
#include "file_version.h"
#include "registry_store.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tavello::desktop {
namespace {

// Checks three small sources of system values. The registry store keeps typed values in an INI
// file: the tests write through it, or put the file there by hand, and read back with a fallback
// that differs from the expected value wherever the two must be told apart. The fixture gives each
// test a fresh temporary folder, declared before the store because the store's path is built from
// it. The DMI reader and the version formatter are plain functions, tested on a folder of text
// files and on pairs of 32-bit words.
class RegistryStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    RegistryStore store{folder.filePath(QStringLiteral("config/registry.ini"))};
};

TEST_F(RegistryStoreTest, TypedValuesRoundTrip) {
    // The config folder does not exist yet and nothing here makes it, so the first Write has to.
    store.Write(QStringLiteral("Config/Software"), QStringLiteral("REGECTUPDATE"), -1);
    // 5000000000 does not fit in 32 bits, so a value narrowed on its way to the file or back would
    // not match.
    store.Write(QStringLiteral("info/Software/internet"), QStringLiteral("LASTOFFLINETIME"),
                qint64(5000000000));
    store.Write(QStringLiteral("info/Software"), QStringLiteral("AUTOSEARCH"), true);
    store.Write(QStringLiteral("info/Device/update"), QStringLiteral("DATE"),
                QStringLiteral("2024-04-01"));
    // A store made afresh on the file sees every value.
    const RegistryStore reader(store.File());
    EXPECT_EQ(reader.ReadInt(QStringLiteral("Config/Software"), QStringLiteral("REGECTUPDATE"), 2),
              -1);
    EXPECT_EQ(reader.ReadInt64(QStringLiteral("info/Software/internet"),
                               QStringLiteral("LASTOFFLINETIME"), 0),
              5000000000);
    EXPECT_TRUE(
        reader.ReadBool(QStringLiteral("info/Software"), QStringLiteral("AUTOSEARCH"), false));
    EXPECT_EQ(reader.ReadText(QStringLiteral("info/Device/update"), QStringLiteral("DATE"), {}),
              QStringLiteral("2024-04-01"));
}

TEST_F(RegistryStoreTest, MissingOrUnconvertibleValuesGiveTheFallback) {
    // QFile creates the file but not its folder.
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("config"))));
    {
        // The inner scope closes the file, and so flushes it, before the store reads it.
        QFile file(store.File());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[G]\nint=abc\nbig=5000000000\nflag=perhaps\nyes=1\nno=false\n");
    }
    const QString group = QStringLiteral("G");
    EXPECT_EQ(store.ReadInt(group, QStringLiteral("int"), 2), 2);
    // A number beyond the range of int counts as unconvertible: the fallback comes back, not a
    // truncated value.
    EXPECT_EQ(store.ReadInt(group, QStringLiteral("big"), 2), 2);
    EXPECT_EQ(store.ReadInt(group, QStringLiteral("missing"), 7), 7);
    EXPECT_EQ(store.ReadInt64(group, QStringLiteral("int"), 3), 3);
    // The same unreadable flag is asked for with both fallbacks, which shows that the answer is
    // the fallback and not a fixed value.
    EXPECT_TRUE(store.ReadBool(group, QStringLiteral("flag"), true));
    EXPECT_FALSE(store.ReadBool(group, QStringLiteral("flag"), false));
    EXPECT_TRUE(store.ReadBool(group, QStringLiteral("yes"), false));
    EXPECT_FALSE(store.ReadBool(group, QStringLiteral("no"), true));
    EXPECT_EQ(store.ReadText(group, QStringLiteral("missing"), QStringLiteral("d")),
              QStringLiteral("d"));
}

// The file is replaced, not rewritten in place: a reader that opened the
// old file keeps reading the old content to its end.
TEST_F(RegistryStoreTest, WriteReplacesTheFile) {
    store.Write(QStringLiteral("G"), QStringLiteral("a"), 1);
    // Opened between the two writes, so this stream holds the file as the first Write left it.
    std::ifstream before(store.File().toStdString());
    ASSERT_TRUE(before.good());
    store.Write(QStringLiteral("G"), QStringLiteral("b"), QString(4096, QLatin1Char('x')));
    // Read only after the second Write: a file rewritten in place would show the key b here.
    const std::string old((std::istreambuf_iterator<char>(before)),
                          std::istreambuf_iterator<char>());
    EXPECT_EQ(old, "[G]\na=1\n");
    // The second Write must carry over the key that was there before.
    EXPECT_EQ(store.ReadInt(QStringLiteral("G"), QStringLiteral("a"), 0), 1);
}

TEST(DmiSystemInfoTest, TextsWithoutTheirLineFeed) {
    QTemporaryDir folder;
    const std::string root = folder.path().toStdString();
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // read.
    std::ofstream(root + "/sys_vendor") << "Example Vendor\n";
    // Two line feeds, of which just the last is removed; an implementation that trims all trailing
    // white space would fail below.
    std::ofstream(root + "/product_name") << "Model 7\n\n";
    const DmiSystemInfo info = ReadDmiSystemInfo(root);
    EXPECT_EQ(info.manufacturer, "Example Vendor");
    EXPECT_EQ(info.productName, "Model 7\n");
}

TEST(DmiSystemInfoTest, MissingFilesGiveEmptyTexts) {
    const DmiSystemInfo info = ReadDmiSystemInfo("/nonexistent/dmi");
    EXPECT_EQ(info.manufacturer, "");
    EXPECT_EQ(info.productName, "");
}

TEST(FileVersionTest, FourPartsMostSignificantFirst) {
    // Each word holds two parts, the upper 16 bits first: 0x00010002 gives 1 and 2, 0x00030004
    // gives 3 and 4.
    EXPECT_EQ(FormatFileVersion(0x00010002, 0x00030004), "1.2.3.4");
    EXPECT_EQ(FormatFileVersion(0x000A0000, 0x0000000C), "10.0.0.12");
    // The parts are unsigned: 0xFFFF is 65535, not -1.
    EXPECT_EQ(FormatFileVersion(0xFFFFFFFF, 0), "65535.65535.0.0");
}

} // namespace
} // namespace tavello::desktop
