// The channel-search screens with the real receiver, started as the program
// starts it, against the virtual stick playing the demo band. The test
// stands in for the main window: it turns the screens' signals into search
// and zapper commands and feeds the controller's progress and tuner status
// back into them. Screenshots of the result pages go to the folder in
// TAVELLO_SCAN_SHOTS when it is set.
#include "live_view_receiver.h"

#include "dvb_text.h"
#include "live_view_band.h"
#include "scan/auto_search_view.h"
#include "scan/manual_search_view.h"
#include "scan/search_channel_view.h"
#include "settings.h"
#include "status_screens_fixture.h"

#include "si/channel_list.h"
#include "si/search.h"
#include "si/tuner_base_param.h"
#include "si/zapper.h"
#include "stick/app/tuner_status.h"
#include "vstick_config.h"

#include <QAbstractItemView>
#include <QDir>
#include <QSignalSpy>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

using namespace tavello::test;

// The main window's search slots, as far as the screens rely on them.
class MainWindowStandIn : public QObject {
    Q_OBJECT

public:
    // Restores the stored channel first and connects the signals afterwards, so a FrequencyChanged
    // caused by the restored index would not reach the slot and send a lock. The default member
    // initializers have already created the manual screen by then.
    explicit MainWindowStandIn(KvController &controller) {
        autoSearch.resize(1280, 720);
        manualSearch->resize(1280, 720);
        // Falls back to index 0 when nothing is stored. The stored 15 selects channel 36, as the
        // list starts at 21: 21 + 15 = 36.
        manualSearch->SetComboBoxIndex(
            Settings::settings()->value(QStringLiteral("ManualSearch/ComboBoxIndex"), 0).toInt());
        connect(manualSearch, &ManualSearchView::FrequencyChanged, this,
                &MainWindowStandIn::FrequencyChangedSlot);
        connect(manualSearch, &ManualSearchView::SearchBtClickedSignal, this,
                &MainWindowStandIn::ChannelSearchClicked);
        connect(manualSearch, &ManualSearchView::CancelBtClickedSignal, this,
                [] { SEARCH_SendCmd(SEARCH_CMD_CANCEL, nullptr, 0); });
        connect(manualSearch, &ManualSearchView::ExitBtClickedSignal, this,
                &MainWindowStandIn::ChannelExitClicked);
        // The flag makes SearchProgressChangedSlot feed the automatic screen. It stays set until a
        // manual lock or a manual search clears it.
        connect(&autoSearch, &AutoSearchView::SearchBtClickedSig, this, [this] {
            SEARCH_SendCmd(SEARCH_CMD_AUTO_LOCK, nullptr, 0);
            autoSearchRunning = true;
        });
        connect(&autoSearch, &AutoSearchView::CancelBtClickedSig, this, [] {
            SEARCH_SendCmd(SEARCH_CMD_CANCEL_TO_INIT, nullptr, 0);
            ZAPPER_SendMsg(ZAPPER_CMD_RESET, nullptr, 0);
        });
        // Continues the held scan rather than starting a new one; state 2 is the scanning state,
        // in which Cancel takes the place of the question.
        connect(&autoSearch, &AutoSearchView::NoButtonClickedSig, this, [this] {
            SEARCH_SendCmd(SEARCH_CMD_CONTINUE, nullptr, 0);
            autoSearch.SetSearchState(2);
        });
        // Connected here, ahead of the listener that automaticScan adds, because Qt calls slots in
        // the order of their connection: that listener reads the screen after this slot has
        // updated it.
        connect(&controller, &KvController::SearchProgressChangedSig, this,
                &MainWindowStandIn::SearchProgressChangedSlot);
        connect(&controller, &KvController::SignalQualityStrengthChangedSig, this,
                &MainWindowStandIn::SignalQualityStrengthChangedSlot);
    }
    // The pointer is null if the screen was closed earlier. Closing is also what deletes it, so
    // there is no delete here.
    ~MainWindowStandIn() override {
        if (!manualSearch.isNull()) {
            manualSearch->close();
        }
    }

    AutoSearchView autoSearch;
    // On the heap because a close deletes it, while the automatic screen survives a close and can
    // be a plain member.
    QPointer<ManualSearchView> manualSearch = new ManualSearchView();
    SearchChannelView chooser;
    bool autoSearchRunning = false;
    // Counts the runs of ChannelExitClicked, so a test can tell that the Exit button got as far as
    // this slot.
    int exits = 0;

public slots:
    // Turns the texts of the manual screen into a lock command: the frequency in kHz and the
    // bandwidth in MHz, so channel 36 arrives as 594000 and 8. A text that is not a number becomes
    // 0.
    void FrequencyChangedSlot(const QString &Frequency, const QString &Bnadwidth) {
        TunerBaseParam tuning{};
        tuning.m_dwFrequency = static_cast<uint32_t>(Frequency.toInt());
        tuning.m_dwSecond = 0;
        // Has to reach the stick unchanged: manualLockShowsTheSignal reads this value back from
        // the lock record.
        tuning.m_dwModulation = 0xFFFF0000u;
        tuning.m_bBandwidth = static_cast<uint8_t>(Bnadwidth.toInt());
        tuning.m_bTunerType = TUNER_TYPE_DVBT2;
        // State 1 takes an earlier result off the screen; the channel 48 test finds BlankPage
        // after picking a new channel.
        manualSearch->SetSearchState(1);
        SEARCH_SendCmd(SEARCH_CMD_MANUAL_LOCK, &tuning, sizeof tuning);
        autoSearchRunning = false;
    }
    // The start command carries no tuning of its own: the search works on what the last lock
    // command tuned. The flag and the page are set before the command is sent, so progress records
    // find the manual screen ready for them.
    void ChannelSearchClicked() {
        autoSearchRunning = false;
        manualSearch->SetSearchState(2);
        SEARCH_SendCmd(SEARCH_CMD_MANUAL_START, nullptr, 0);
    }
    // Hides the screen instead of closing it, since a close would delete it while
    // SignalQualityStrengthChangedSlot still writes to it. State 0 readies it for the next time it
    // is shown.
    void ChannelExitClicked() {
        ++exits;
        SEARCH_SendCmd(SEARCH_CMD_EXIT, nullptr, 0);
        ZAPPER_SendMsg(ZAPPER_CMD_RESET, nullptr, 0);
        manualSearch->hide();
        manualSearch->SetSearchState(0);
    }
    // Sends each record to one screen, chosen by autoSearchRunning. A percentage above 100 is
    // dropped and changes neither screen.
    void SearchProgressChangedSlot(SearchProgressInfo_t *info) {
        const int percent = info->m_bPercent;
        if (percent > 100) {
            return;
        }
        if (autoSearchRunning) {
            autoSearch.SetSearchDTVCount(info->m_wTvCount);
            autoSearch.SetSearchRadioCount(info->m_wRadioCount);
            autoSearch.SetProgreeValue(percent);
            // The channel names come from the manual screen, which is therefore needed during an
            // automatic scan too. The final record has frequency 0, for which the name shown is
            // empty.
            autoSearch.SetCurrentChannel(
                manualSearch->ChannelNameOfFrequency(QString::number(info->m_dwSearchFrqn)));
            if (percent == 100) {
                autoSearch.SetSearchDTVCount(info->m_wTvCount);
                autoSearch.SetSearchRadioCount(info->m_wRadioCount);
                autoSearch.SetSearchState(3);
            }
        } else if (percent == 100) {
            // The manual screen takes no notice of records below 100, so its searching page stays
            // up until the final one brings the result and the counts.
            manualSearch->SetSearchState(3);
            manualSearch->SetSearchDTVCount(info->m_wTvCount);
            manualSearch->SetSearchRadioCount(info->m_wRadioCount);
        }
    }
    // Runs for each tuner status, whether the manual screen is visible or not and during an
    // automatic scan as well. The pointer is used without a null test, so the screen must stay
    // alive as long as statuses arrive.
    void SignalQualityStrengthChangedSlot(tuner_status_t *status) {
        manualSearch->SetStrengthValue(status->m_bStrength);
        manualSearch->SetQualityValue(status->m_bQuality);
    }
};

// Takes no picture when the variable is unset or empty. The result of save is not checked, so a
// picture that could not be written does not fail the test.
void Shoot(QWidget &widget, const QString &name) {
    const QString folder = qEnvironmentVariable("TAVELLO_SCAN_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")), "PNG");
    }
}

// Reads four bytes in the byte order of the machine; memcpy avoids an unaligned access. The caller
// makes sure that at + 4 lies within the data.
uint32_t Word(const std::vector<uint8_t> &data, size_t at) {
    uint32_t value = 0;
    std::memcpy(&value, data.data() + at, sizeof value);
    return value;
}

// What one screen showed after a progress record reached it.
struct Seen {
    QString channel;
    int bar;
};

} // namespace

class ScanScreensLiveTest : public QObject {
    Q_OBJECT

private:
    LiveViewReceiver m_live;
    std::unique_ptr<StatusLayerFixture> m_fixture;
    std::unique_ptr<MainWindowStandIn> m_window;

    // The lock records the stick received, newest last.
    std::vector<std::vector<uint8_t>> Locks() {
        // Filters the messages into a fresh copy on each call. Its size serves as a bookmark: with
        // 3 locks before an action, the first lock the action causes is at index 3.
        std::vector<std::vector<uint8_t>> locks;
        for (const auto &message : m_live->App().hostMessages()) {
            if (message.tag == tavello::vstick::stick_tag::kLock) {
                locks.push_back(message.data);
            }
        }
        return locks;
    }

    // The first lock sent after the given count went to the frequency. Once
    // it is locked, the search may lock once more on a PLP of the same
    // frequency, so the last lock need not be the screen's.
    bool LockedOn(uint32_t frequencyKhz, size_t after) {
        return m_live.WaitFor("the lock command on the frequency", [&] {
            // The size test also covers the later reads by manualLockShowsTheSignal, which go up
            // to byte 13. If the first lock after the bookmark is for another frequency, the
            // condition never becomes true.
            const auto locks = Locks();
            return locks.size() > after && locks[after].size() >= 16 &&
                   Word(locks[after], 0) == frequencyKhz;
        });
    }

    // Chooses an entry with real clicks, so the screen reacts as it does to a user. The list shows
    // 4 rows at a time, so the entry is scrolled into view before its rectangle is used. The final
    // comparison of the text catches a click that hit a different entry.
    bool Picks(QComboBox *box, const QString &text) {
        box->showPopup();
        QAbstractItemView *list = box->view();
        const QModelIndex index = list->model()->index(box->findText(text), 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        return m_live.WaitFor("the drop-down list closed", [&] { return !list->isVisible(); }) &&
               box->currentText() == text;
    }

    QStringList ServiceNamesOn(uint32_t frequencyKhz) {
        QStringList names;
        // Asks for index 0, 1, 2 and so on until the call returns something other than 0. With the
        // two services of channel 36, index 2 ends the loop.
        for (uint16_t index = 0;; ++index) {
            dvb_service_t service{};
            if (CHANNEL_GetNextServiceInfoFromListByFreq(&service, frequencyKhz, index) != 0) {
                break;
            }
            names << DvbStringToQString(reinterpret_cast<const char *>(service.m_pbServiceName));
        }
        // Sorted, so the comparison does not depend on the order in which the channel list holds
        // the services.
        names.sort();
        return names;
    }

private slots:
    void initTestCase() {
        TAVELLO_LIVE_VIEW_SKIP_WITHOUT_ENCODER();
        std::string error;
        QVERIFY2(m_live.Start(&error), error.c_str());
        m_fixture = std::make_unique<StatusLayerFixture>();
        Settings::settings()->setValue(QStringLiteral("ManualSearch/ComboBoxIndex"), 15);
        m_window = std::make_unique<MainWindowStandIn>(m_live->Controller());
        QVERIFY(m_live->PlugAndWaitForStick());
    }

    // The stored channel 36 is tuned when the screen is shown with the
    // stick ready; the bars show the stick's signal.
    void manualLockShowsTheSignal() {
        ManualSearchView &view = *m_window->manualSearch;
        QCOMPARE(view.ChannelComboBox->currentText(), QStringLiteral("36"));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // Counted before the frequency is emitted, so that locks sent earlier cannot satisfy
        // LockedOn.
        const size_t before = Locks().size();
        view.EmitCurrentFrequency();
        QVERIFY(LockedOn(594000, before));
        // The first lock after the bookmark, the same one LockedOn has checked. The frequency is
        // at byte 0, the modulation value at 8, the bandwidth at 12 and the tuner type at 13.
        const std::vector<uint8_t> lock = Locks().at(before);
        QCOMPARE(Word(lock, 8), 0xFFFF0000u);
        QCOMPARE(int(lock[12]), 8);
        QCOMPARE(int(lock[13]), TUNER_TYPE_DVBT2);
        QVERIFY(m_live.WaitFor("the bars at 80 and 70", [&] {
            return view.StrengtPprogressBar->value() == 80 &&
                   view.QualityProgressBar->value() == 70;
        }));
    }

    void manualSearchOfChannel36() {
        ManualSearchView &view = *m_window->manualSearch;
        QTest::mouseClick(view.StartSearchBt, Qt::LeftButton);
        QCOMPARE(view.SearchStateView->currentWidget(), view.SearchingPage);
        QVERIFY(m_live.WaitFor("the result page", [&] {
            return view.SearchStateView->currentWidget() == view.SearchResultPage;
        }));
        QCOMPARE(view.DTVChannelNumber->text(), QStringLiteral("2"));
        // The channel has no radio service, so the label is hidden. isHidden tests the label's own
        // state, whatever its parents show.
        QVERIFY(view.RadioChannelLabel->isHidden());
        unsigned int frequency = 0;
        view.GetFrequency(frequency);
        QCOMPARE(frequency, 594000u);
        // Compares the channel list with the count on the page, so the number shown is backed by
        // stored services.
        QCOMPARE(CHANNEL_GetServiceCountByFrequence(frequency, SER_LIST_ORIGINAL), uint16_t(2));
        QCOMPARE(ServiceNamesOn(frequency), (QStringList{QStringLiteral("Rock'n'Roll HD"),
                                                         QStringLiteral("Tavello Drei HD")}));
        Shoot(view, QStringLiteral("manual-ch36-result"));
    }

    void manualSearchOfChannel48ThenExit() {
        ManualSearchView &view = *m_window->manualSearch;
        const size_t before = Locks().size();
        QVERIFY(Picks(view.ChannelComboBox, QStringLiteral("48")));
        // Channel 48 is 12 channels of 8 MHz above channel 36: 594000 + 12 * 8000 = 690000 kHz.
        QVERIFY(LockedOn(690000, before));
        // Search once the tuner reports again after the lock, as a user
        // who sees the bars come back: a search sent before the lock is
        // answered finds nothing.
        QSignalSpy status(&m_live->Controller(), &KvController::SignalQualityStrengthChangedSig);
        // The bars may still show 80 and 70 from channel 36, so their values prove nothing alone;
        // the two statuses counted since the lock show that the reports are new.
        QVERIFY(m_live.WaitFor("two statuses and the bars at 80 and 70", [&] {
            return status.count() >= 2 && view.StrengtPprogressBar->value() == 80 &&
                   view.QualityProgressBar->value() == 70;
        }));
        QCOMPARE(view.SearchStateView->currentWidget(), view.BlankPage);
        QTest::mouseClick(view.StartSearchBt, Qt::LeftButton);
        QVERIFY(m_live.WaitFor("the result page", [&] {
            return view.SearchStateView->currentWidget() == view.SearchResultPage;
        }));
        QCOMPARE(view.DTVChannelNumber->text(), QStringLiteral("1"));
        QVERIFY(!view.RadioChannelLabel->isHidden());
        QCOMPARE(view.RadioChannelNumber->text(), QStringLiteral("1"));
        QVERIFY(ServiceNamesOn(690000).contains(QStringLiteral("Radio Tavello")));
        Shoot(view, QStringLiteral("manual-ch48-result"));
        QSignalSpy exit(&view, &ManualSearchView::ExitBtClickedSignal);
        QTest::mouseClick(view.ExitButton, Qt::LeftButton);
        QCOMPARE(exit.count(), 1);
        QCOMPARE(m_window->exits, 1);
        QVERIFY(view.isHidden());
    }

    // The whole band: the channel names in band order, the bar never going
    // back, a pause at the stop question and the scan going on after No.
    void automaticScan() {
        // Presses Cancel from within the progress handler as soon as CH40 is shown, waits at the
        // question, presses No and lets the scan run to its end. The recorded list then serves to
        // check the whole course of the scan.
        AutoSearchView &view = m_window->autoSearch;
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QList<Seen> seen;
        bool cancelled = false;
        int seenAtNo = -1;
        // Connected after the stand-in: sees each record's effect.
        connect(&m_live->Controller(), &KvController::SearchProgressChangedSig, &view,
                [&](SearchProgressInfo_t *) {
                    seen << Seen{view.currChannel->text(), view.progressBar->value()};
                    // The flag limits this to one click: CH40 may be reported again after the scan
                    // resumes, and a second Cancel would stop it once more.
                    if (!cancelled && view.currChannel->text() == QStringLiteral("CH40")) {
                        cancelled = true;
                        QTest::mouseClick(view.cancelBt, Qt::LeftButton);
                    }
                });
        QTest::mouseClick(view.searchBt, Qt::LeftButton);
        QVERIFY(m_live.WaitFor("the scan held at the question", [&] { return cancelled; }));
        QCOMPARE(view.searchingStack->currentWidget(), view.YesNoButton);
        QCOMPARE(view.descriptionlabel_2->text(), QStringLiteral("Stop auto channel Search..."));
        // Let records already on their way arrive; then No.
        QVERIFY(SettleThreadsAndEvents("the question", LiveViewReceiver::kWait));
        QCOMPARE(view.searchingStack->currentWidget(), view.YesNoButton);
        const QString pausedAt = seen.last().channel;
        // Marks the index of the first record to arrive after No.
        seenAtNo = seen.size();
        QTest::mouseClick(view.NoBt, Qt::LeftButton);
        QCOMPARE(view.searchingStack->currentWidget(), view.cancelButton);
        QVERIFY(m_live.WaitFor("the scan's end page", [&] {
            return view.ControlStacked->currentWidget() == view.searchcomplete;
        }));
        // The scan goes on with the entry it stopped at: the last one shown,
        // or the next one when it was tuned before its record came out.
        QVERIFY(seen.size() > seenAtNo);
        const QString resumedAt = seen.at(seenAtNo).channel;
        // Strips the "CH": a pause at CH40 gives 40, so CH40 or CH41 is accepted.
        const int pausedNumber = pausedAt.mid(2).toInt();
        QVERIFY2(resumedAt == pausedAt || resumedAt == QStringLiteral("CH%1").arg(pausedNumber + 1),
                 qPrintable(resumedAt + " after " + pausedAt));

        QStringList channels;
        int bar = 0;
        for (const Seen &each : seen) {
            QVERIFY2(each.bar >= bar, qPrintable(QString::number(each.bar)));
            bar = each.bar;
            // Merges repeated names in a row into one, since an entry can be reported more than
            // once, as around the pause.
            if (channels.isEmpty() || channels.last() != each.channel) {
                channels << each.channel;
            }
        }
        // Each record names the entry just scanned; the last entry's
        // services come in the final record, whose frequency is 0.
        QStringList band;
        for (int channel = 21; channel <= 68; ++channel) {
            band << QStringLiteral("CH%1").arg(channel);
        }
        // The 48 names from CH21 to CH68 must match in number and order. The last name is left out
        // here and checked on its own, as it is the empty one of the final record.
        QVERIFY2(channels.mid(0, channels.size() - 1) == band, qPrintable(channels.join(' ')));
        QCOMPARE(channels.last(), QString());
        QCOMPARE(bar, 100);
        QCOMPARE(view.progressValue->text(), QStringLiteral("100%"));
        QCOMPARE(view.ShowStacked->currentWidget(), view.mediaWidget);
        QCOMPARE(view.searchDescStacked_2->currentWidget(), view.descrip5);
        Shoot(view, QStringLiteral("auto-complete"));
    }

    void chooserOpensTheManualSearch() {
        SearchChannelView &chooser = m_window->chooser;
        chooser.setFixedHeight(700);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QSignalSpy manual(&chooser, &SearchChannelView::ManualBtClicked);
        QTest::mouseClick(chooser.ManualBt, Qt::LeftButton);
        QCOMPARE(manual.count(), 1);
    }

    void cleanupTestCase() {
        m_window.reset();
        m_live.Stop();
        m_fixture.reset();
    }
};

TAVELLO_LIVE_VIEW_TEST_MAIN(ScanScreensLiveTest)

#include "scan_screens_live_test.moc"
