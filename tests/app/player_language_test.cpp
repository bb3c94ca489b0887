// The settings holder on "Configure/Config.ini" and the display language:
// chosen from the file or, on the first start, from the locale's country,
// written back at once, with its translator installed.
#include "player_fixture.h"
#include "settings.h"
#include "shell_test_main.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <atomic>
#include <thread>

using tavello::test::PlayerFixture;

namespace {

// Checks how the display language and other settings travel between KvPlayerManager, the Settings
// holder and the configuration file. Init picks the language, so a case that depends on the
// default locale or on an existing file prepares them before calling it. Results are then checked
// from up to three sides: the manager's getter, a text translated through the application, and a
// separate QSettings reader. The default locale is shared by the whole process, and cleanup resets
// it between cases.
const QString kGermanText = QStringLiteral("Internetverbindung gestört");

// With no installed translator that knows the text, translate returns the source text itself.
// "Internet abnormal" therefore stands for English as well as for no translator at all.
QString Translated() {
    return QCoreApplication::translate("KvNetWorkManager", "Internet abnormal");
}

QString ConfigFile(const PlayerFixture &fixture) {
    return fixture.DataFile(QStringLiteral("Configure/Config.ini"));
}

// Follows the INI form that QSettings reads, where the group and key are joined by a slash.
// LanguageGroup(true, false) comes back from KeysInFile as "true/false".
QByteArray LanguageGroup(bool german, bool english) {
    return QByteArray("[OSDLanguageSetting]\nOSDDeutschChecked=") + (german ? "true" : "false") +
           "\nOSDEnglishChecked=" + (english ? "true" : "false") + "\n";
}

// The two keys as a new reader of the file sees them.
QString KeysInFile(const QString &file) {
    // A missing key reads as an empty string, so a file without the group gives "/" and matches no
    // expected row.
    QSettings settings(file, QSettings::IniFormat);
    return QStringLiteral("%1/%2").arg(
        settings.value(QStringLiteral("OSDLanguageSetting/OSDDeutschChecked")).toString(),
        settings.value(QStringLiteral("OSDLanguageSetting/OSDEnglishChecked")).toString());
}

} // namespace

class PlayerLanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every case and data row, also after a failed one. Without it, a
    // German default locale would decide the first-start language of the cases that follow.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void language_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("keys");
        const QLocale germany(QLocale::German, QLocale::Germany);
        // An empty byte array means that no file is written. Language 0 is German and 1 is
        // English.
        QTest::newRow("first start in Germany") << germany << QByteArray() << 0 << "true/false";
        // The country decides, not the language: a German locale for Austria still starts in
        // English.
        QTest::newRow("first start in Austria")
            << QLocale(QLocale::German, QLocale::Austria) << QByteArray() << 1 << "false/true";
        QTest::newRow("first start elsewhere") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                               << QByteArray() << 1 << "false/true";
        QTest::newRow("English chosen")
            << germany << LanguageGroup(false, true) << 1 << "false/true";
        // The C locale would lead to English on a first start, so German can only come from the
        // file here.
        QTest::newRow("German chosen")
            << QLocale::c() << LanguageGroup(true, false) << 0 << "true/false";
        QTest::newRow("both chosen: English last")
            << germany << LanguageGroup(true, true) << 1 << "false/true";
        QTest::newRow("neither chosen: English")
            << germany << LanguageGroup(false, false) << 1 << "false/true";
    }

    void language() {
        QFETCH(QLocale, locale);
        QFETCH(QByteArray, file);
        QFETCH(int, language);
        QFETCH(QString, keys);
        QLocale::setDefault(locale);
        PlayerFixture fixture;
        // An empty file is not written at all, because the first start is meant to find no file.
        if (!file.isEmpty()) {
            QVERIFY(fixture.Write(ConfigFile(fixture), file));
        }
        KvPlayerManager *manager = fixture.Init();
        QCOMPARE(manager->GetOsdLanguage(), language);
        // Shows that the translator was really switched, which the language number alone would
        // not.
        QCOMPARE(Translated(), language == 0 ? kGermanText : QStringLiteral("Internet abnormal"));
        // Written at once, not only at the end.
        QCOMPARE(KeysInFile(ConfigFile(fixture)), keys);
    }

    // Another value only installs the translator again; releasing the
    // singleton takes the translation away.
    void otherValueKeepsTheLanguage() {
        PlayerFixture fixture;
        QVERIFY(fixture.Write(ConfigFile(fixture), LanguageGroup(true, true)));
        KvPlayerManager *manager = fixture.Init();
        manager->SetOsdLanguage(KvPlayerManager::kGerman);
        QCOMPARE(Translated(), kGermanText);
        // 7 is neither language, so the stored number and both keys must stay as the German choice
        // left them.
        manager->SetOsdLanguage(7);
        QCOMPARE(manager->GetOsdLanguage(), 0);
        QCOMPARE(KeysInFile(ConfigFile(fixture)), QStringLiteral("true/false"));
        // The fixture's destructor releases once more afterwards, so ReleaseInstance has to accept
        // that no instance is left.
        KvPlayerManager::ReleaseInstance();
        QCOMPARE(Translated(), QStringLiteral("Internet abnormal"));
    }

    // Switching while another thread translates (as a host look-up's error
    // text does): every text read is whole, in one of the two languages.
    void switchWhileAnotherThreadTranslates() {
        PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        std::atomic<bool> done{false};
        std::atomic<int> wrong{0};
        // The thread only counts wrong texts, since a failing QCOMPARE would merely return from
        // the lambda. No check may stand between here and the join: an early return would destroy
        // a joinable std::thread, which ends the program.
        std::thread reader([&] {
            while (!done.load()) {
                const QString text = Translated();
                if (text != kGermanText && text != QStringLiteral("Internet abnormal")) {
                    ++wrong;
                }
            }
        });
        // Even steps choose German and odd ones English, so each of the 200 calls after the first
        // is a real change; the last, i = 199, leaves English.
        for (int i = 0; i < 200; ++i) {
            manager->SetOsdLanguage(i % 2 == 0 ? KvPlayerManager::kGerman
                                               : KvPlayerManager::kEnglish);
        }
        // Must be set before the join, or the reader never leaves its loop.
        done = true;
        reader.join();
        QCOMPARE(wrong.load(), 0);
    }

    void currentChannelListIsWrittenAtOnce() {
        PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        manager->SetCurrentChannelList(QStringLiteral("/lists/a"));
        QCOMPARE(manager->GetCurrentChannelList(), QStringLiteral("/lists/a"));
        // Read while the manager is still alive, so the value can't depend on the singleton's
        // release.
        QSettings reader(ConfigFile(fixture), QSettings::IniFormat);
        QCOMPARE(reader.value(QStringLiteral("CurrentChannelListConfig/CurrentChannelList")),
                 QVariant(QStringLiteral("/lists/a")));
    }

    // A missing file reads as empty and is made at the first
    // synchronisation or when the store is closed.
    void holderWithoutFile() {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Config.ini"));
        // Drives the holder without a manager, so the case has to open and close the store itself.
        Settings::open(file);
        QCOMPARE(Settings::settings()->value(QStringLiteral("G/k"), 5).toInt(), 5);
        // Reading a default must not create the file.
        QVERIFY(!QFile::exists(file));
        Settings::settings()->setValue(QStringLiteral("G/k"), 6);
        Settings::settings()->sync();
        QVERIFY(QFile::exists(file));
        // Left without a sync on purpose: close has to save this one.
        Settings::settings()->setValue(QStringLiteral("G/l"), 7);
        Settings::close();
        QCOMPARE(Settings::settings(), nullptr);
        QSettings reader(file, QSettings::IniFormat);
        QCOMPARE(reader.value(QStringLiteral("G/k")).toInt(), 6);
        QCOMPARE(reader.value(QStringLiteral("G/l")).toInt(), 7);
    }

    // Random bytes read as an empty file and are replaced by a clean one.
    void holderOnDamagedFile() {
        // With Germany as the country, the expected 0 shows that the damaged file was handled like
        // a first start; values read as "neither chosen" would give English.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        PlayerFixture fixture;
        // The fixed seed gives the same bytes on every run, so a failure can be repeated.
        QRandomGenerator random(22);
        QByteArray noise(4096, '\0');
        for (char &byte : noise) {
            byte = static_cast<char>(random.bounded(256));
        }
        QVERIFY(fixture.Write(ConfigFile(fixture), noise));
        KvPlayerManager *manager = fixture.Init();
        QCOMPARE(manager->GetOsdLanguage(), 0);
        QSettings reader(ConfigFile(fixture), QSettings::IniFormat);
        QCOMPARE(reader.status(), QSettings::NoError);
        // The exact list proves that no key made from the noise survived. It also means that Init
        // writes no other setting here; a new one would have to be added, in sorted order.
        QCOMPARE(reader.allKeys(),
                 (QStringList{QStringLiteral("OSDLanguageSetting/OSDDeutschChecked"),
                              QStringLiteral("OSDLanguageSetting/OSDEnglishChecked")}));
    }
};

TAVELLO_SHELL_TEST_MAIN(PlayerLanguageTest)
#include "player_language_test.moc"
