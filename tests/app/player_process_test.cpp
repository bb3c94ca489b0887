// The program itself, run as a process with the real receiver on the
// virtual stick, on a virtual X server: start-up with its files, the end of
// the session, the single-instance guard and what a second run keeps. A run
// is up once the X server shows its main window. Every run has its own
// HOME, XDG folders and TMPDIR (the guard's key file lies in TMPDIR).
#include "stick_config.h"
#include "wait_with_events.h"
#include "x_screen_windows.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

const QString kPlayer = QStringLiteral(TAVELLO_PLAYER_PROGRAM);
const QString kUnpluggedPlayer = QStringLiteral(TAVELLO_UNPLUGGED_PLAYER);

// Upper bounds only: a run under the sanitizers on a loaded machine takes
// seconds to show its window.
constexpr int kWaitMs = 180000;
constexpr int kExitWaitMs = 120000;

const QByteArray kTitlePrefix = "Tavello TV Player (v";

bool PlayerWindowShown() {
    return tavello::test::WindowShownTitled(kTitlePrefix);
}

// The folders of one user account: HOME, XDG data, config and runtime
// folders, TMPDIR, a working folder, and the virtual stick's configuration.
class Account {
public:
    Account() {
        for (const char *folder : {"home", "data", "config", "runtime", "tmp", "work"}) {
            QDir(root_.path()).mkpath(QLatin1String(folder));
        }
        QFile::setPermissions(Path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile config(Path("stick.json"));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(tavello::demomux::StickConfigJson(tavello::demomux::DemoBand{}).c_str());
        }
    }

    QString Path(const char *name) const { return root_.filePath(QLatin1String(name)); }
    QString DataFolder() const { return Path("data") + QStringLiteral("/tavello-tv-player/"); }
    QString ConfigFolder() const { return Path("config") + QStringLiteral("/tavello-tv-player/"); }

    // The account's environment; tmpFolder is the TMPDIR (the guard's key).
    QProcessEnvironment Environment(const QString &tmpFolder = QString()) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), Path("home"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), Path("data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Path("config"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path("runtime"));
        environment.insert(QStringLiteral("TMPDIR"), tmpFolder.isEmpty() ? Path("tmp") : tmpFolder);
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        environment.insert(QStringLiteral("TAVELLO_VIRTUAL_STICK"), Path("stick.json"));
        return environment;
    }

private:
    QTemporaryDir root_;
};

// One run of the program.
class PlayerRun {
public:
    explicit PlayerRun(const QProcessEnvironment &environment, const QString &workFolder,
                       const QString &program = kPlayer) {
        process_.setProcessEnvironment(environment);
        process_.setWorkingDirectory(workFolder);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(program, QStringList());
    }

    ~PlayerRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(kExitWaitMs);
        }
    }

    // True once the condition holds while the program runs; false when
    // the program ends first.
    bool WaitFor(const std::string &what, const std::function<bool()> &condition) {
        return tavello::test::WaitWithEvents(
                   what, [&] { return !Running() || condition(); },
                   std::chrono::milliseconds(kWaitMs)) &&
               Running();
    }
    bool WaitForWindow() { return WaitFor("the player's window", PlayerWindowShown); }

    bool Running() const { return process_.state() != QProcess::NotRunning; }

    // The exit code after an ordinary end, -1000 after a crash or a signal.
    int WaitForExit() {
        if (!process_.waitForFinished(kExitWaitMs) && process_.state() != QProcess::NotRunning) {
            return -2000;
        }
        errors_ += process_.readAllStandardError();
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1000;
    }

    // The end of the session, then the ordinary shut-down.
    int Terminate() {
        process_.terminate();
        return WaitForExit();
    }

    void Kill() {
        process_.kill();
        process_.waitForFinished(kExitWaitMs);
    }

    const QByteArray &Errors() const { return errors_; }
    // Whether the program still runs, and the end of its standard error.
    QByteArray Report() {
        errors_ += process_.readAllStandardError();
        return QByteArray(Running() ? "running; " : "ended; ") + "stderr: " + errors_.right(2000);
    }

private:
    QProcess process_;
    QByteArray errors_;
};

QString ReadText(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QVariant ConfigValue(const Account &account, const QString &key) {
    return QSettings(account.DataFolder() + QStringLiteral("Configure/Config.ini"),
                     QSettings::IniFormat)
        .value(key);
}

} // namespace

class PlayerProcessTest : public QObject {
    Q_OBJECT

private slots:
    // Start-up on the stick, the end of the session by SIGTERM, the files
    // of the data folder; a second run keeps the settings and writes the
    // system information anew.
    void runsAndEndsWithTheSession() {
        Account account;
        QProcessEnvironment german = account.Environment();
        german.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
        const QDir data(account.DataFolder());
        {
            PlayerRun run(german, account.Path("work"));
            QVERIFY2(run.WaitForWindow(), run.Report());
            // The receiver's own files, once its modules have started.
            QVERIFY2(run.WaitFor("the receiver's files",
                                 [&data] {
                                     return data.exists(QStringLiteral("trace.log")) &&
                                            data.exists(QStringLiteral("ccamsg.bin")) &&
                                            data.exists(
                                                QStringLiteral("SqliteDateBase/TavelloTVTS.db"));
                                 }),
                     run.Report());
            QCOMPARE(run.Terminate(), 0);
        }
        for (const char *file : {"SystemInfo.txt", "Configure/Config.ini", "trace.log",
                                 "ccamsg.bin", "SqliteDateBase/TavelloTVTS.db"}) {
            QVERIFY2(data.exists(QLatin1String(file)), file);
        }
        QVERIFY(QDir(account.Path("work"))
                    .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        const QRegularExpression systemInfo(
            QStringLiteral("\\ASystem Manufacturer: [^\\n]*\\nSystem Model: [^\\n]*\\n\\z"));
        QVERIFY(
            systemInfo.match(ReadText(data.filePath(QStringLiteral("SystemInfo.txt")))).hasMatch());
        QCOMPARE(ConfigValue(account, QStringLiteral("OSDLanguageSetting/OSDDeutschChecked")),
                 QVariant(QStringLiteral("true")));

        {
            QSettings config(data.filePath(QStringLiteral("Configure/Config.ini")),
                             QSettings::IniFormat);
            config.setValue(QStringLiteral("KvPlayer/CurrentPlayListIndex"), 3);
        }
        QFile stale(data.filePath(QStringLiteral("SystemInfo.txt")));
        QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stale.write("stale\n");
        stale.close();
        {
            PlayerRun run(account.Environment(), account.Path("work"));
            QVERIFY2(run.WaitForWindow(), run.Report());
            QCOMPARE(run.Terminate(), 0);
        }
        QCOMPARE(ConfigValue(account, QStringLiteral("KvPlayer/CurrentPlayListIndex")),
                 QVariant(QStringLiteral("3")));
        QCOMPARE(ConfigValue(account, QStringLiteral("OSDLanguageSetting/OSDDeutschChecked")),
                 QVariant(QStringLiteral("true")));
        QVERIFY(
            systemInfo.match(ReadText(data.filePath(QStringLiteral("SystemInfo.txt")))).hasMatch());
    }

    void unpluggedStick() {
        Account account;
        PlayerRun run(account.Environment(), account.Path("work"), kUnpluggedPlayer);
        QVERIFY2(run.WaitForWindow(), run.Report());
        QCOMPARE(run.Terminate(), 0);
    }

    // A second start ends at once with -1, before it makes any folder; the
    // first runs on and ends normally.
    void secondInstanceEndsAtOnce() {
        Account first;
        PlayerRun running(first.Environment(), first.Path("work"));
        QVERIFY2(running.WaitForWindow(), running.Report());

        Account second;
        PlayerRun refused(second.Environment(first.Path("tmp")), second.Path("work"));
        QCOMPARE(refused.WaitForExit(), 255);
        QVERIFY2(refused.Errors().contains("Application already running"), refused.Report());
        QVERIFY(!QDir(second.DataFolder()).exists());
        QVERIFY(!QDir(second.ConfigFolder()).exists());

        QVERIFY(running.Running());
        QCOMPARE(running.Terminate(), 0);
    }

    // A killed instance leaves nothing behind that refuses the next start.
    // What the first run synchronised to its settings file is kept.
    void startAfterKill() {
        Account account;
        {
            PlayerRun killed(account.Environment(), account.Path("work"));
            QVERIFY2(killed.WaitForWindow(), killed.Report());
            killed.Kill();
        }
        QCOMPARE(ConfigValue(account, QStringLiteral("OSDLanguageSetting/OSDEnglishChecked")),
                 QVariant(QStringLiteral("true")));
        PlayerRun run(account.Environment(), account.Path("work"));
        QVERIFY2(run.WaitForWindow(), run.Report());
        QCOMPARE(run.Terminate(), 0);
    }

    void twoStartedAtOnce() {
        Account account;
        auto one = std::make_unique<PlayerRun>(account.Environment(), account.Path("work"));
        auto two = std::make_unique<PlayerRun>(account.Environment(), account.Path("work"));
        // The one that is refused ends first; the other shows its window.
        tavello::test::WaitWithEvents(
            "one of the two to end", [&] { return !one->Running() || !two->Running(); },
            std::chrono::milliseconds(kExitWaitMs));
        if (one->Running()) {
            std::swap(one, two);
        }
        QCOMPARE(one->WaitForExit(), 255);
        QVERIFY2(two->WaitForWindow(), two->Report());
        QCOMPARE(two->Terminate(), 0);
    }
};

QTEST_GUILESS_MAIN(PlayerProcessTest)
#include "player_process_test.moc"
