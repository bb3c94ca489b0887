// The installer's elevated start through pkexec, with a stand-in "pkexec"
// first on PATH: it records its arguments and ends with the exit code the
// case gives. 126 and 127 are failures, any other end or none is not, and
// without any pkexec nothing is started.
#include "installer_launcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

using tavello::desktop::ElevatedStart;
using tavello::desktop::StartElevated;

class InstallerLauncherTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;
    QByteArray path_ = qgetenv("PATH");

    // A "pkexec" that writes its process id and its arguments to files, then
    // sleeps and ends with the code. The rows share the folder, so the last
    // row's file is removed first, and the new one appears whole, by a
    // rename: a reader never sees it truncated or half written.
    void StandIn(int exitCode, double sleepSeconds) {
        const QString arguments = folder_.filePath(QStringLiteral("arguments"));
        QFile::remove(arguments);
        QVERIFY(!QFile::exists(arguments));
        QFile script(folder_.filePath(QStringLiteral("pkexec")));
        QVERIFY(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QStringLiteral("#!/bin/sh\necho $$ > '%1.pid'\n"
                                    "printf '%s\\n' \"$@\" > '%1.part'\n/bin/mv '%1.part' '%1'\n"
                                    "/bin/sleep %2\nexit %3\n")
                         .arg(arguments)
                         .arg(sleepSeconds)
                         .arg(exitCode)
                         .toUtf8());
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("PATH", folder_.path().toUtf8());
    }

    // Whether the stand-in started last has ended: its process is gone or
    // waits to be reaped.
    bool StandInEnded() {
        QFile pidFile(folder_.filePath(QStringLiteral("arguments.pid")));
        if (!pidFile.open(QIODevice::ReadOnly)) {
            return false;
        }
        QFile stat(
            QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pidFile.readAll().trimmed())));
        if (!stat.open(QIODevice::ReadOnly)) {
            return true;
        }
        const QByteArray text = stat.readAll();
        const int end = text.lastIndexOf(") ");
        return end >= 0 && (text.mid(end + 2, 1) == "Z" || text.mid(end + 2, 1) == "X");
    }

private slots:
    void cleanup() { qputenv("PATH", path_); }

    void exitCodeDecidesTheFailure_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("failed");
        QTest::newRow("dismissed") << 126 << true;
        QTest::newRow("not authorised") << 127 << true;
        QTest::newRow("installer ended") << 0 << false;
        QTest::newRow("installer failed") << 1 << false;
    }
    void exitCodeDecidesTheFailure() {
        QFETCH(int, exitCode);
        QFETCH(bool, failed);
        StandIn(exitCode, 0);
        std::unique_ptr<ElevatedStart> start =
            StartElevated(QStringLiteral("/opt/setup dir/Setup.exe"), {"/SILENT", "/NOCANCEL"});
        QVERIFY(start != nullptr);
        QFile arguments(folder_.filePath(QStringLiteral("arguments")));
        QTRY_VERIFY(arguments.exists());
        if (failed) {
            QTRY_VERIFY(start->Failed());
            QVERIFY(start->Failed()); // the end, once seen, stays
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(StandInEnded(), 10000);
            QVERIFY(!start->Failed());
        }
        QVERIFY(arguments.open(QIODevice::ReadOnly));
        QCOMPARE(arguments.readAll(), QByteArray("/opt/setup dir/Setup.exe\n/SILENT\n/NOCANCEL\n"));
    }

    // While pkexec still asks, there is no failure yet; its refusal counts
    // once it has ended.
    void refusalCountsOnceEnded() {
        StandIn(126, 1);
        std::unique_ptr<ElevatedStart> start = StartElevated(QStringLiteral("/x"), {});
        QVERIFY(start != nullptr);
        QVERIFY(!start->Failed());
        QTRY_VERIFY_WITH_TIMEOUT(start->Failed(), 10000);
    }

    void withoutPkexecNothingStarts() {
        qputenv("PATH", folder_.filePath(QStringLiteral("empty")).toUtf8());
        QVERIFY(StartElevated(QStringLiteral("/x"), {}) == nullptr);
    }
};

QTEST_GUILESS_MAIN(InstallerLauncherTest)

#include "installer_launcher_test.moc"
