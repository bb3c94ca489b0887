// A first channel search whose list cannot be written: the channel-list
// folder lies on a full file system (a small tmpfs mounted over it, which
// takes root; elsewhere the scenario is skipped). First run: the band is
// scanned and "Get started" pressed; the receiver cannot write the list
// file, and the user is told so in a message box; the list is neither
// current nor in the index, in memory or in the files. Second run: the
// start offers the channel search again instead of a saved list that is
// not there.
#include "player_harness.h"

#include "overlays/player/uimessage_box.h"
#include "start/initial_view.h"
#include "start/layer.h"

#include "channel_list_index.h"
#include "kv_player_manager.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTest>

using tavello::test::PlayerHarness;

namespace {

// Upper bound only: the stick's start and the scan under the sanitizers.
constexpr int kWaitMs = 600000;
// The receiver's answer to the save, once "Get started" is pressed.
constexpr int kAnswerWaitMs = 60000;

InitialView &StartScreen() {
    return *PlayerHarness::Window().findChild<InitialView *>();
}

QString ChannelListFolder() {
    return KvPlayerManager::GetInstance()->GetChannelListPath();
}

bool Run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Fills the file system that holds folder until no byte more fits.
void Fill(const QString &folder) {
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    if (!filler.open(QIODevice::WriteOnly)) {
        return;
    }
    const QByteArray block(4096, 'x');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // Whatever fits of a smaller piece.
    while (filler.write("x", 1) == 1 && filler.flush()) {
    }
}

// The message box that tells the user the list was not saved, when shown.
UIMessageBox *NotSavedBox() {
    for (UIMessageBox *box : PlayerHarness::Window().findChildren<UIMessageBox *>()) {
        if (box->isVisible() && box->Contentlabel->text().contains(QStringLiteral("could not be "
                                                                                  "saved"))) {
            return box;
        }
    }
    return nullptr;
}

QString ConfiguredCurrentList() {
    QSettings config(PlayerHarness::DataFolder() + QStringLiteral("Configure/Config.ini"),
                     QSettings::IniFormat);
    return config.value(QStringLiteral("CurrentChannelListConfig/CurrentChannelList")).toString();
}

} // namespace

class SaveOnAFullDisk : public QObject {
    Q_OBJECT

    bool mounted_ = false;

private slots:
    void initTestCase() {
        const QString folder = ChannelListFolder();
        QVERIFY(QDir().mkpath(folder));
        if (!Run(QStringLiteral("mount"),
                 {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                  QStringLiteral("size=16k"), QStringLiteral("tmpfs"), folder})) {
            QSKIP("a small tmpfs cannot be mounted here (not root)");
        }
        mounted_ = true;
        Fill(folder);
    }

    void getStartedTellsThatTheListWasNotSaved() {
        QVERIFY(PlayerHarness::StartFirstScan());
        QVERIFY(PlayerHarness::WaitForScanResult());
        InitialView &start = StartScreen();
        QTest::mouseClick(start.SearchStartButton, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(NotSavedBox() != nullptr, kAnswerWaitMs);
        PlayerHarness::Screenshot(QStringLiteral("full-disk/not-saved.png"));

        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        QCOMPARE(manager->GetCurrentChannelList(), QString());
        QCOMPARE(ConfiguredCurrentList(), QString());
        QCOMPARE(GetChnanelListDataBase()->Count(), qint64(0));
        QFile index(PlayerHarness::DataFolder() + QStringLiteral("Configure/ChannelListName.json"));
        if (index.open(QIODevice::ReadOnly)) {
            QVERIFY(!index.readAll().contains(Layer::kFirstScanListName.toUtf8()));
        }

        QTest::mouseClick(NotSavedBox()->OkButton, Qt::LeftButton);
        QTRY_VERIFY(NotSavedBox() == nullptr);
    }

    void cleanupTestCase() {
        if (mounted_) {
            KvPlayerManager::GetInstance()->WaitForPlayListFiles();
            QVERIFY(Run(QStringLiteral("umount"), {QStringLiteral("-l"), ChannelListFolder()}));
        }
    }
};

class StartAfterTheFailedSave : public QObject {
    Q_OBJECT

private slots:
    void theChannelSearchIsOfferedAgain() {
        if (!QFile::exists(PlayerHarness::DataFolder() + QStringLiteral("Configure"))) {
            QSKIP("the first run was skipped");
        }
        QVERIFY(PlayerHarness::PlugStickAndWaitReady());
        InitialView &start = StartScreen();
        QTRY_COMPARE_WITH_TIMEOUT(start.GetMode(), int(InitialView::kWelcomeSearch), kWaitMs);
        QVERIFY(GetChnanelListDataBase()->Count() == 0);
    }
};

int main(int argc, char **argv) {
    SaveOnAFullDisk save;
    StartAfterTheFailedSave start;
    return tavello::test::RunPlayerScenario(argc, argv, {&save, &start});
}

#include "full_disk_save_test.moc"
