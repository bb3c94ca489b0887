// Saving the found list from the start screen with the real search task
// behind it: the dated folder, the index with its file, the current list,
// the bytes of the save command and the list file the task writes; reuse
// of a saved name's folder, the default name of "Get started", the order of
// the signals, and the failures that must change nothing.
#include "scan/save_channel_list_view.h"
#include "start/initial_view.h"
#include "start/layer.h"

#include "call_recorder.h"
#include "channel_list_index.h"
#include "data_folder.h"
#include "kv_player_manager.h"
#include "shell_test_main.h"
#include "start_screen_rig.h"

#include "runtime/sm_task.h"
#include "si/search.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <memory>

namespace {

// Binds the recorder on first use, so both the wrapper below and the tests reach the same object
// whichever of them runs first.
tavello::test::CallRecorder &Recorder() {
    static tavello::test::CallRecorder &recorder = tavello::test::lastingRecorder();
    return recorder;
}

} // namespace

// The commands to the search task are recorded on their way to it.
extern "C" int __real_SEARCH_SendCmd(uint32_t command, const void *data, int length);
// The linker's wrap option sends calls of SEARCH_SendCmd here. The call is recorded before it is
// passed on, so a command that the real function refuses is counted too. A length of zero or less
// is stored as 0, since a negative int would turn into a huge size_t.
extern "C" int __wrap_SEARCH_SendCmd(uint32_t command, const void *data, int length) {
    Recorder().record(command, data, length > 0 ? static_cast<size_t>(length) : 0);
    return __real_SEARCH_SendCmd(command, data, length);
}

namespace {

using tavello::test::StartScreenRig;

// With this time the folder name must read 2017_03_09_18_05_42_317: date, time and milliseconds,
// padded with zeros.
const QDateTime kSaveTime(QDate(2017, 3, 9), QTime(18, 5, 42, 317));

// The static makes the start happen once per process, however many tests ask for it. The data
// folder is installed before SEARCH_Init(), so it is in place when the task comes up.
void StartSearchTask() {
    static const bool started = [] {
        tavello::test::InstallDataFolder();
        return SEARCH_Init() == 0;
    }();
    QVERIFY(started);
}

// Returns the bytes sent with save command number n, counted from 0 since the recorder was last
// cleared. When there was no such command the result is empty, so a comparison with a real folder
// fails instead of reading past the end.
QByteArray SavedFolderBytes(size_t n) {
    const auto calls = Recorder().calls(SEARCH_CMD_SAVE_CHANNEL_LIST);
    if (calls.size() <= n) {
        return QByteArray();
    }
    return QByteArray(reinterpret_cast<const char *>(calls[n].data.data()),
                      static_cast<int>(calls[n].data.size()));
}

// Goes the user's way: open the box, type, press Save. The name is set after the opening click and
// before the save click, because the box reads its line edit when Save is pressed.
void TypeAndSave(StartScreenRig &rig, const QString &name) {
    rig.view.Search_SaveListButton->click();
    rig.saveBox->ChannelListNameLineEdit->setText(name);
    rig.saveBox->SaveChannelButton->click();
}

// Makes the channel-list folder unusable: a file takes its name.
void BlockChannelListFolder() {
    // The path ends with a separator, as the other tests append names to it directly. cleanPath()
    // removes that separator, otherwise the blocker could not be created as a file.
    const QString folder = KvPlayerManager::GetInstance()->GetChannelListPath();
    QVERIFY(QDir(folder).removeRecursively());
    QFile blocker(QDir::cleanPath(folder));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
}

} // namespace

// Each test gets a new rig on the result page with a fixed clock, while the search task, once
// started, runs on through the remaining tests. Qt Test calls the slots in the order they are
// declared, and the first test depends on that: a test placed before it that starts the task would
// break it.
class InitialViewSaveTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StartScreenRig> rig_;
    // Points into rig_ and is valid only between init() and cleanup().
    InitialView *view_ = nullptr;
    KvPlayerManager *manager_ = nullptr;
    QString indexFile_;

private slots:

    // The runtime is initialized once for the whole class, but the search task is left out, since
    // the first test needs it missing.
    void initTestCase() { QCOMPARE(SM_Init(), 0); }

    void init() {
        // The recorder outlives the rigs, so without this the counts and indices would include the
        // commands of earlier tests.
        Recorder().clear();
        rig_ = std::make_unique<StartScreenRig>();
        view_ = &rig_->view;
        // Without a fixed clock the folder name would differ from run to run and could not be
        // compared.
        view_->SetClock([] { return kSaveTime; });
        manager_ = KvPlayerManager::GetInstance();
        indexFile_ =
            rig_->fixture.player.DataFile(QStringLiteral("Configure/ChannelListName.json"));
        QVERIFY(rig_->SwitchTo(InitialView::kSearchSucceed));
    }

    void cleanup() {
        // The view goes first and the wait comes after it, so page switches still under way end
        // here and not in the next test.
        rig_.reset();
        QVERIFY(tavello::test::WaitForStartScreenSwitches());
    }

    // Runs first, before the search task exists: the post fails.
    void withoutTheSearchTaskTheSaveChangesNothing() {
        QSignalSpy saved(view_, &InitialView::SaveChannelListSignale);
        const QString current = manager_->GetCurrentChannelList();
        TypeAndSave(*rig_, QStringLiteral("Wohnzimmer"));
        // The command was tried exactly once: the wrapper notes it before the real function fails.
        // Everything checked after this shows that the failed post left no entry, no new current
        // list and no index file.
        QCOMPARE(Recorder().count(SEARCH_CMD_SAVE_CHANNEL_LIST), size_t(1));
        QCOMPARE(GetChnanelListDataBase()->Count(), qint64(0));
        QCOMPARE(manager_->GetCurrentChannelList(), current);
        QVERIFY(!QFile::exists(indexFile_));
        QCOMPARE(rig_->saveBox->stackedWidget->currentWidget(), rig_->saveBox->InputPage);
        QCOMPARE(rig_->saveBox->ChannelListNameLineEdit->text(), QStringLiteral("Wohnzimmer"));
        // The signal reports that the save step is over, not that it succeeded, so it is sent here
        // as well.
        QCOMPARE(saved.count(), 1);
    }

    void aNewNameGetsAFolderStampedByTheClock() {
        StartSearchTask();
        QSignalSpy saved(view_, &InitialView::SaveChannelListSignale);
        TypeAndSave(*rig_, QStringLiteral("Wohnzimmer"));
        // The path already ends with a separator, and the saved folder name must end with one too,
        // since file names are appended to it as they are.
        const QString folder = manager_->GetChannelListPath() +
                               QStringLiteral("2017_03_09_18_05_42_317") + QDir::separator();
        QVERIFY(QDir(folder).exists());
        QCOMPARE(GetChnanelListDataBase()->Value(QStringLiteral("Wohnzimmer")), folder);
        QCOMPARE(manager_->GetCurrentChannelList(), folder);
        // The command carries the folder as UTF-8 with no closing zero byte counted; one extra
        // byte would make the arrays differ.
        QCOMPARE(SavedFolderBytes(0), folder.toUtf8());
        // The task writes the list file on its own after taking the command, so the file may
        // appear a little later than the index entry.
        QTRY_VERIFY(QFile::exists(folder + QStringLiteral("channellist.txt")));
        QFile index(indexFile_);
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QByteArray json = index.readAll();
        QVERIFY(json.contains("Wohnzimmer"));
        QVERIFY(json.contains("2017_03_09_18_05_42_317"));
        QCOMPARE(saved.count(), 1);
        QCOMPARE(rig_->saveBox->stackedWidget->currentWidget(), rig_->saveBox->ShowPage);
        QCOMPARE(rig_->saveBox->SaveSucceedNameLabel->GetText(), QStringLiteral("Wohnzimmer"));
    }

    void aSavedNameKeepsItsFolderAfterAnotherSearch() {
        StartSearchTask();
        TypeAndSave(*rig_, QStringLiteral("Wohnzimmer"));
        // Ten minutes later a new stamp would read 2017_03_09_18_15_42_317. If that folder
        // appeared, the name would not have been looked up in the index first.
        view_->SetClock([] { return kSaveTime.addSecs(600); });
        view_->Search_ChannelSearchButton->click();
        // A search has to run to its end to bring back the result page, where the save button is.
        rig_->Feed(100, {"A"});
        QVERIFY(tavello::test::WaitForStartScreenSwitches());
        TypeAndSave(*rig_, QStringLiteral("Wohnzimmer"));
        QCOMPARE(SavedFolderBytes(1), SavedFolderBytes(0));
        const QDir lists(manager_->GetChannelListPath());
        QCOMPARE(lists.entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"2017_03_09_18_05_42_317"}));
        // "Get started" saves once more under the same name.
        view_->SearchStartButton->click();
        // Index 2 is the third command of this test: two saves by hand and the one made by this
        // button.
        QCOMPARE(SavedFolderBytes(2), SavedFolderBytes(0));
    }

    // With no saved name to reuse, the button falls back on a fixed key. The folder is still
    // stamped by the clock, and the save comes with a single start signal.
    void getStartedWithNothingSavedUsesTheDefaultName() {
        StartSearchTask();
        QSignalSpy started(view_, &InitialView::GetStartSignal);
        view_->SearchStartButton->click();
        const QString folder = GetChnanelListDataBase()->Value(Layer::kFirstScanListName);
        QVERIFY(folder.endsWith(QStringLiteral("2017_03_09_18_05_42_317") + QDir::separator()));
        QCOMPARE(QString::fromUtf8(SavedFolderBytes(0)), folder);
        QCOMPARE(started.count(), 1);
        // The key is pinned as text because it is used for look-ups in the index; with another
        // value, an entry stored under this one would no longer be found.
        QCOMPARE(Layer::kFirstScanListName, QStringLiteral("62EE7954-1EF0-4D97-9E37-2704E3C12DAA"));
    }

    // "Get started" saves again under the last name before it leaves, so two save signals come
    // before the start signal. The same name maps to the same folder, and the index keeps a single
    // entry.
    void saveThenGetStartedSavesTwiceBeforeLeaving() {
        StartSearchTask();
        QStringList order;
        connect(view_, &InitialView::SaveChannelListSignale, [&] { order << "saved"; });
        connect(view_, &InitialView::GetStartSignal, [&] { order << "start"; });
        TypeAndSave(*rig_, QStringLiteral("Küche"));
        view_->SearchStartButton->click();
        QCOMPARE(order, QStringList({"saved", "saved", "start"}));
        QCOMPARE(SavedFolderBytes(1), SavedFolderBytes(0));
        QCOMPARE(GetChnanelListDataBase()->Count(), qint64(1));
    }

    // A folder that cannot be made: nothing of the earlier save changes, the
    // box stays on its input page with the name, the signals still go.
    void anUnusableChannelListFolderChangesNothing() {
        StartSearchTask();
        TypeAndSave(*rig_, QStringLiteral("Wohnzimmer"));
        const QString folder = manager_->GetCurrentChannelList();
        // The folder is removed below, so the task must have finished its file first; otherwise it
        // could still be writing into the folder while it is deleted.
        QTRY_VERIFY(QFile::exists(folder + QStringLiteral("channellist.txt")));
        QFile index(indexFile_);
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QByteArray json = index.readAll();
        index.close();

        BlockChannelListFolder();
        // One minute later, and under a new name, so the save needs a new folder and meets the
        // blocker.
        view_->SetClock([] { return kSaveTime.addSecs(60); });
        QSignalSpy saved(view_, &InitialView::SaveChannelListSignale);
        QSignalSpy started(view_, &InitialView::GetStartSignal);
        TypeAndSave(*rig_, QStringLiteral("K\u00fcche"));
        // Still the one command of the first save. The folder is made before the command is sent,
        // so this failure never reaches the task, unlike the one in the first test.
        QCOMPARE(Recorder().count(SEARCH_CMD_SAVE_CHANNEL_LIST), size_t(1));
        QCOMPARE(GetChnanelListDataBase()->Count(), qint64(1));
        QCOMPARE(manager_->GetCurrentChannelList(), folder);
        QVERIFY(index.open(QIODevice::ReadOnly));
        // Compared byte for byte, so rewriting the index with the same entries in another form
        // would count as a change.
        QCOMPARE(index.readAll(), json);
        index.close();
        QCOMPARE(rig_->saveBox->stackedWidget->currentWidget(), rig_->saveBox->InputPage);
        QCOMPARE(rig_->saveBox->ChannelListNameLineEdit->text(), QStringLiteral("K\u00fcche"));
        QCOMPARE(saved.count(), 1);
        // The last saved name is still the earlier one: "Get started" saves
        // it, and fails the same way while the folder stays unusable.
        view_->SearchStartButton->click();
        QCOMPARE(saved.count(), 2);
        QCOMPARE(started.count(), 1);
        QCOMPARE(Recorder().count(SEARCH_CMD_SAVE_CHANNEL_LIST), size_t(1));
        // An unknown name gives an empty string, which shows that the failed name was not entered
        // even for a moment that lasted.
        QVERIFY(GetChnanelListDataBase()->Value(QStringLiteral("K\u00fcche")).isEmpty());
    }
};

// The macro takes the class by name, and the moc output below it completes the class.
TAVELLO_SHELL_TEST_MAIN(InitialViewSaveTest)
#include "initial_view_save_test.moc"
