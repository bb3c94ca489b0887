// The channel logo table as the program and the skin generator read it.
#include "assets_test_main.h"
#include "logo_table.h"

#include <QSet>

using namespace tavello::skingen;

namespace {

std::vector<LogoRow> ReadTable() {
    QString error;
    auto rows = ReadLogoTable(
        QStringLiteral(TAVELLO_SOURCE_DIR "/app/tables/channel_logo_table.tsv"), &error);
    if (rows.empty()) {
        qWarning("%s", qPrintable(error));
    }
    return rows;
}

int RowOf(const std::vector<LogoRow> &rows, const QString &name, const QString &file) {
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].name == name && rows[i].file == file) {
            return int(i);
        }
    }
    return -1;
}

} // namespace

class LogoTableTest : public QObject {
    Q_OBJECT

private slots:
    void tableHasItsRowsAndFiles() {
        const auto rows = ReadTable();
        QCOMPARE(int(rows.size()), 222);
        QCOMPARE(int(LogoFiles(rows).size()), 129);
    }

    void tellingRowsStandAsWritten() {
        const auto rows = ReadTable();
        // "neo/KiKA" twice: the "KiKA.png" row first, the later one wins.
        const int kika = RowOf(rows, "neo/KiKA", "KiKA.png");
        const int neo = RowOf(rows, "neo/KiKA", "neo-KiKA.png");
        QVERIFY(kika >= 0 && neo >= 0);
        QVERIFY(kika < neo);
        // The one name that ends with a blank keeps it.
        QVERIFY(RowOf(rows, "SAT.1 HD RhlPf/Hessen ", "Sat1_HD.png") >= 0);
        QCOMPARE(RowOf(rows, "SAT.1 HD RhlPf/Hessen", "Sat1_HD.png"), -1);
        // Umlauts are UTF-8 and stay as they are, beside the spelled-out forms.
        QVERIFY(RowOf(rows, QString::fromUtf8("WDR HD Düsseldorf"), "WDR_HD.png") >= 0);
        QVERIFY(RowOf(rows, QString::fromUtf8("MDR Thüringen"), "MDR.png") >= 0);
        QVERIFY(RowOf(rows, "WDR HD Koeln", "WDR_HD.png") >= 0);
        // File names exactly as the table writes them.
        for (const char *file : {"Sky-Cinema-+1.png", "Sky-Cinema-+24.png",
                                 "200px-Comedy_Central_2011_HD_svg.png", "zdf.kultur-HD.png"}) {
            bool found = false;
            for (const auto &row : rows) {
                found = found || row.file == QLatin1String(file);
            }
            QVERIFY2(found, file);
        }
    }

    void namesAreUniqueButForTheOverriddenRow() {
        QSet<QString> seen;
        QStringList repeated;
        for (const auto &row : ReadTable()) {
            const QString key = row.name.toLower();
            if (seen.contains(key)) {
                repeated << row.name;
            }
            seen.insert(key);
        }
        QCOMPARE(repeated, QStringList{"neo/KiKA"});
    }
};

TAVELLO_ASSETS_TEST_MAIN(LogoTableTest)
#include "logo_table_test.moc"
