// The hardware-acceleration checker: its exit code decides, a missing
// program counts as negative, and a hanging one is given up after the limit.
#include "hardware_acceleration_check.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns the path of a runnable shell script holding body, or an empty string when the file can't
// be opened for writing.
QString WriteScript(const QTemporaryDir &folder, const QString &name, const QByteArray &body) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return QString();
    }
    file.write("#!/bin/sh\n" + body + "\n");
    // Closed before anyone runs it: Linux refuses to execute a file that is still open for
    // writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class HardwareAccelerationCheckTest : public QObject {
    Q_OBJECT

private slots:
    void exitCodeDecides_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::newRow("exit 0") << QByteArray("exit 0") << 0;
        QTest::newRow("exit 3") << QByteArray("exit 3") << 3;
        // $$ is the script's own shell, so it kills itself and leaves no exit code to pass on; -1
        // stands for that.
        QTest::newRow("killed by a signal") << QByteArray("kill -9 $$") << -1;
    }
    void exitCodeDecides() {
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QTemporaryDir folder;
        const QString checker = WriteScript(folder, QStringLiteral("DXVAChecker"), body);
        QCOMPARE(RunHardwareAccelerationCheck(checker, 10000), result);
    }

    void absentCheckerIsNegative() {
        // The folder stays empty, so the path names no file.
        QTemporaryDir folder;
        QVERIFY(RunHardwareAccelerationCheck(folder.filePath(QStringLiteral("DXVAChecker")),
                                             10000) < 0);
    }

    // A checker that never ends is killed at the limit; the start goes on.
    void hangingCheckerIsGivenUp() {
        QTemporaryDir folder;
        // exec puts sleep in the shell's place, so killing the checker's process ends the sleep
        // too.
        const QString checker =
            WriteScript(folder, QStringLiteral("DXVAChecker"), QByteArray("exec sleep 60"));
        QElapsedTimer elapsed;
        elapsed.start();
        // Must precede the call; the test also fails if this warning never comes.
        QTest::ignoreMessage(QtWarningMsg,
                             "DXVAChecker did not end within 200 ms; hardware acceleration "
                             "stays off");
        QCOMPARE(RunHardwareAccelerationCheck(checker, 200), -1);
        // Well above the 200 ms limit for slow machines, yet below the 60 s that waiting for the
        // script's own end would take.
        QVERIFY(elapsed.elapsed() < 30000);
    }

    void checkerLiesBesideTheProgram() {
        QVERIFY(HardwareAccelerationCheckerPath().endsWith(QStringLiteral("/DXVAChecker")));
    }
};

QTEST_GUILESS_MAIN(HardwareAccelerationCheckTest)

#include "hardware_acceleration_check_test.moc"
