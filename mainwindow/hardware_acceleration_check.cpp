/*
 * Locates the checker beside the player and runs it to its end, blocking the caller, which gets
 * one number with failures as negative values.
 */
#include "hardware_acceleration_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QtDebug>

QString HardwareAccelerationCheckerPath() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("DXVAChecker"));
}

int RunHardwareAccelerationCheck(const QString &program, int limitMs) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, QStringList());
    if (!process.waitForStarted()) {
        return -2;
    }
    if (!process.waitForFinished(limitMs)) {
        qWarning("DXVAChecker did not end within %d ms; hardware acceleration stays off", limitMs);
        process.kill();
        // Lets the killed process end before the QProcess is destroyed.
        process.waitForFinished();
        return -1;
    }
    // After a crash exitCode() is not valid, so this is tested first.
    if (process.exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    return process.exitCode();
}
