// What the main window's tests share: the window's options with its
// outside world kept on this machine (no checker, no name look-up), and a
// stored choice written before the window reads it.
#ifndef TAVELLO_TESTS_MAINWINDOW_WINDOW_TEST_SUPPORT_H
#define TAVELLO_TESTS_MAINWINDOW_WINDOW_TEST_SUPPORT_H

#include "kv_player.h"

#include "player_fixture.h"
#include "settings.h"

inline KvPlayer::Options TestWindowOptions(const tavello::test::PlayerFixture &fixture) {
    KvPlayer::Options options;
    options.dxvaCheckerPath = fixture.folder.filePath(QStringLiteral("no/DXVAChecker"));
    options.connectivityHost = QStringLiteral("localhost");
    options.resolveHost = [](const QString &) {
        QHostInfo info;
        info.setError(QHostInfo::HostNotFound);
        return info;
    };
    return options;
}

inline void WriteSetting(const QString &group, const QString &key, const QVariant &value) {
    QSettings *settings = Settings::settings();
    settings->beginGroup(group);
    settings->setValue(key, value);
    settings->endGroup();
}

#endif
