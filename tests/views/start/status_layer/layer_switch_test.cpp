// The status layer driven as the main window drives it: deferred page
// switches through the workers, the update bar, the scaled style sheets,
// the help texts, the buttons' signals, the choice of a saved list and the
// Update button after a failed upgrade.
#include "start/layer.h"
#include "start/load_channel_list_view.h"

#include "event_counter.h"
#include "layer_test_case.h"
#include "shell_test_main.h"

#include <QListWidget>
#include <QPointer>
#include <QSignalSpy>
#include <QThread>

#include <memory>

using tavello::test::EventCounter;
using tavello::test::WaitForPageSwitches;

namespace {

// findChildren() descends through all levels, so the chooser and its inner widgets are included,
// but the page widgets themselves are not. Their visibility belongs to the stack.
QList<QWidget *> PageContents(Layer &layer) {
    QList<QWidget *> contents;
    for (int index = 0; index < layer.LayerStackedWidget->count(); ++index) {
        contents += layer.LayerStackedWidget->widget(index)->findChildren<QWidget *>();
    }
    return contents;
}

// The labels come back in reading order. A name that does not exist would put a null pointer into
// the list, so n has to be one of the suffixes 6, 7, 9 and 10.
QList<QLabel *> HelpLabels(Layer &layer, int n) {
    QList<QLabel *> labels;
    for (const char *name :
         {"helpLabel1_%1", "Tavello_TV_Link_%1", "helpLabel2_%1", "customer_account_link_%1"}) {
        labels << layer.findChild<QLabel *>(QString::fromLatin1(name).arg(n));
    }
    return labels;
}

int ShownHelpLabels(Layer &layer) {
    int shown = 0;
    for (int n : {6, 7, 9, 10}) {
        for (QLabel *label : HelpLabels(layer, n)) {
            // Counting by isHidden() works while the layer itself is not on screen. Four labels on
            // four pages make 16 the highest possible result.
            shown += label->isHidden() ? 0 : 1;
        }
    }
    return shown;
}

} // namespace

// SetMode() takes the new mode and hides the contents at once, while the page appears only after a
// worker has finished and the event loop has delivered its result. The slots therefore check the
// immediate effects first and call WaitForPageSwitches() before looking at the page.
class LayerSwitchTest : public tavello::test::LayerTestCase {
    Q_OBJECT

private slots:

    void secondSwitchBeforeTheFirstIsHandledShowsTheSecondPageTwice() {
        // One style change per scaled style sheet set.
        EventCounter counter(QEvent::StyleChange);
        counter.Watch(layer_->OKHead);
        // Both calls are made without returning to the event loop, so neither result can be
        // handled in between.
        layer_->SetMode(Layer::kLoadingList);
        layer_->SetMode(Layer::kListLoaded);
        // The contents are already hidden here, before any result is delivered, so nothing of the
        // old page remains during the wait.
        for (QWidget *widget : PageContents(*layer_)) {
            QVERIFY2(widget->isHidden(), qPrintable(widget->objectName()));
        }
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(layer_->GetMode(), int(Layer::kListLoaded));
        QCOMPARE(layer_->LayerStackedWidget->currentWidget(), layer_->loadOKPage);
        QVERIFY(!layer_->OKHead->isHidden());
        QVERIFY(!layer_->closeButton->isHidden());
        // The first switch is not cancelled. Both results are handled when the mode is already
        // kListLoaded, so that page is set up and its heading styled twice, and the first mode's
        // page is left out.
        QCOMPARE(counter.count, 2);
        QVERIFY(layer_->loadingHead->isHidden());
    }

    void modeWithoutPageLeavesEveryPageHiddenAndScalesTheChooserOnly() {
        // The scale is set before the switch, so a page shown by it would have received sheets.
        // The empty sheets below prove that none was.
        layer_->SetScaleFactor(0.5);
        layer_->SetMode(2);
        QVERIFY(WaitForPageSwitches());
        for (QWidget *widget : PageContents(*layer_)) {
            QVERIFY2(widget->isHidden(), qPrintable(widget->objectName()));
        }
        QVERIFY(layer_->noSignalHead->styleSheet().isEmpty());
        QVERIFY(layer_->noStickHead->styleSheet().isEmpty());
        // The chooser is scaled whatever the mode: at 0.5 its 24, 14 and 22 pixels become 12, 7
        // and 11.
        QCOMPARE(chooser_->ChannelListButton->styleSheet(),
                 QStringLiteral("font-size: 12px;padding:  7px 11px  7px 11px;"));
    }

    void startScreenWorkerRunsItsViewsSlotOnceAndGoes() {
        // A local struct cannot carry Q_OBJECT, so handleResults is a plain member function,
        // reached through a pointer to member.
        struct View : QObject {
            int handled = 0;
            bool onGuiThread = true;
            void handleResults() {
                ++handled;
                // The flag is combined with its old value, so a single call on a wrong thread
                // stays recorded. thread() is the thread the view lives in, here the one running
                // the test.
                onGuiThread = onGuiThread && QThread::currentThread() == thread();
            }
        } view;
        StartPageSwitchWorker<InitWorkerThread>(&view, &View::handleResults);
        // The worker counts as live from its start, yet the view's slot has not run: its result
        // arrives only through the event loop, which is first entered by the wait below.
        QCOMPARE(PageSwitchWorker::LiveCount(), 1);
        QCOMPARE(view.handled, 0);
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(view.handled, 1);
        QVERIFY(view.onGuiThread);
        // A worker class without its own Q_OBJECT would report its base's name here, so these
        // lines check that both have a meta-object of their own.
        QCOMPARE(InitWorkerThread::staticMetaObject.className(), "InitWorkerThread");
        QCOMPARE(WorkerThread::staticMetaObject.className(), "WorkerThread");
    }

    void layerDestroyedWhileItsWorkerRuns() {
        // The test uses a layer of its own, since it has to be destroyed in the middle of a switch
        // and layer_ is still needed by the fixture.
        auto *layer = new Layer();
        layer->SetMode(Layer::kNoSignal);
        layer->SetMode(Layer::kNoStick);
        // The layer goes before either result can be delivered. The slot passes if the pending
        // results reach no destroyed object and both workers still end, bringing the live count
        // back to 0.
        delete layer;
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(PageSwitchWorker::LiveCount(), 0);
    }

    void updateBar_data() {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<int>("radius");
        QTest::addColumn<bool>("reset");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("sheet");
        // This is the sheet with the right end of the filled part squared, used after a reset and
        // after a negative value.
        const QString square = "ZProgressBar#updateProgress::chunk{border-top-right-radius: "
                               "0px;border-bottom-right-radius: 0px;}";
        // This is the sheet for an unfinished bar: the whole bar and the left end of the filled
        // part are rounded with the reported radius.
        const QString left14 = "ZProgressBar#updateProgress{border-radius: 14px;}"
                               "ZProgressBar#updateProgress::chunk{border-top-left-radius: "
                               "14px;border-bottom-left-radius: 14px;}";
        // 80 is accepted; 50 lies below it and is dropped, so value and sheet stay as 80 left
        // them.
        QTest::newRow("never back") << QList<int>{80, 50} << 14 << false << 80 << left14;
        // 195 is higher than 60 and still has no effect, so a bar can go from below 190 straight
        // to 200 but does not stop in between.
        QTest::newRow("190 to 199 ignored") << QList<int>{60, 195} << 14 << false << 60 << left14;
        QTest::newRow("above 200 ignored") << QList<int>{60, 201} << 14 << false << 60 << left14;
        // At 200 the right end is rounded too. The expected sheet holds only this rule, which
        // shows that a new sheet replaces the one set for 120 and is not added to it.
        QTest::newRow("full with the reported radius")
            << QList<int>{120, 200} << 14 << false << 200
            << "ZProgressBar#updateProgress::chunk{border-top-right-radius: "
               "14px;border-bottom-right-radius: 14px;}";
        // A reset is the way back down: 150 becomes 10, although SetUpdateProgress() would refuse
        // a lower value.
        QTest::newRow("reset from 150") << QList<int>{150} << 14 << true << 10 << square;
        // -3 changes the sheet alone; the bar keeps its 70.
        QTest::newRow("negative squares the end and keeps the value")
            << QList<int>{70, -3} << 14 << false << 70 << square;
    }
    void updateBar() {
        QFETCH(QList<int>, values);
        QFETCH(int, radius);
        QFETCH(bool, reset);
        QFETCH(int, value);
        QFETCH(QString, sheet);
        // The signal is emitted by hand in place of the bar. It has to come before the values,
        // because the sheets they set use the radius reported last.
        emit layer_->updateProgress->RadiusChange(radius);
        for (int next : values) {
            layer_->SetUpdateProgress(next);
        }
        if (reset) {
            layer_->ResetUpdateProgress();
        }
        QCOMPARE(layer_->updateProgress->value(), value);
        QCOMPARE(layer_->updateProgress->styleSheet(), sheet);
    }

    void scaledSheetsOfThePageShown_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("widgets");
        QTest::addColumn<QString>("sheet");
        // At 0.5 the button's font of 24 becomes 12, and its paddings of 14 and 22 become 7 and
        // 11.
        const QString button = "font-size: 12px;padding:  7px 11px  7px 11px;";
        QTest::newRow("1 heads") << 1 << QStringList{"noSignalHead"} << "font-size: 25px;";
        QTest::newRow("1 subs") << 1 << QStringList{"noSignalSub"} << "font-size: 12px;";
        QTest::newRow("1 options") << 1
                                   << QStringList{"noSignalLeftSub2", "noSignalRightSub2",
                                                  "noSignalLeftSub3", "noSignalRightSub3"}
                                   << "font-size: 9px;";
        QTest::newRow("1 buttons")
            << 1 << QStringList{"ChannelsearchButton", "ChangelistButton"} << button;
        QTest::newRow("1 help row")
            << 1 << QStringList{"HelpButton_6",      "helpTextButton_6", "helpLabel1_6",
                                "Tavello_TV_Link_6", "helpLabel2_6",     "customer_account_link_6"}
            << "font-size: 10px;";
        QTest::newRow("7 head") << 7 << QStringList{"updateFailHead"} << "font-size: 25px;";
        QTest::newRow("7 sub") << 7 << QStringList{"updateFailSub"} << "font-size: 12px;";
        QTest::newRow("7 button") << 7 << QStringList{"updateButton"} << button;
        QTest::newRow("7 help row") << 7 << QStringList{"HelpButton_10", "helpTextButton_10",
                                                        "helpLabel1_10", "Tavello_TV_Link_10",
                                                        "helpLabel2_10", "customer_account_link_10"}
                                    << "font-size: 10px;";
        // The fraction is cut, not rounded. A heading of 50 pixels fits both scales used: 25 at
        // 0.5, and 35.555 shown as 35 at 0.7111.
        QTest::newRow("0 at 0.7111") << 0 << QStringList{"noStickHead"} << "font-size: 35px;";
        QTest::newRow("3 list name")
            << 3 << QStringList{"loadingSub", "listName"} << "font-size: 12px;";
    }
    void scaledSheetsOfThePageShown() {
        QFETCH(int, mode);
        QFETCH(QStringList, widgets);
        QFETCH(QString, sheet);
        layer_->SetMode(mode);
        QVERIFY(WaitForPageSwitches());
        // The scale is set after the page is shown, so this checks that a change of scale reaches
        // the current page directly, without a new switch.
        layer_->SetScaleFactor(mode == 0 ? 0.7111 : 0.5);
        for (const QString &name : widgets) {
            auto *widget = layer_->findChild<QWidget *>(name);
            QVERIFY2(widget->styleSheet() == sheet, qPrintable(name + ": " + widget->styleSheet()));
        }
        // Other pages keep their sheets until they are shown.
        QCOMPARE(layer_->updatingHead->styleSheet(), QString());
    }

    void helpTextsOpenOnTheirPageAndCloseOnAClickOrASwitch() {
        layer_->SetMode(Layer::kNoSignal);
        QVERIFY(WaitForPageSwitches());
        // Showing a page reveals its contents but leaves the four help labels hidden; they wait
        // for their button.
        QCOMPARE(ShownHelpLabels(*layer_), 0);
        layer_->helpTextButton_6->click();
        for (QLabel *label : HelpLabels(*layer_, 6)) {
            QVERIFY(!label->isHidden());
        }
        // The total equals the four labels just checked, so the help rows of the other pages
        // stayed closed.
        QCOMPARE(ShownHelpLabels(*layer_), 4);
        QTest::mouseClick(layer_, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(ShownHelpLabels(*layer_), 0);
        layer_->helpTextButton_6->click();
        layer_->SetMode(Layer::kNoSignal);
        // The labels are gone as soon as SetMode() returns, even though the mode is the same as
        // before. The check after the wait makes sure that handling the switch does not bring them
        // back.
        QCOMPARE(ShownHelpLabels(*layer_), 0);
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(ShownHelpLabels(*layer_), 0);
    }

    void buttonsReportToTheMainWindow() {
        QSignalSpy search(layer_, &Layer::ChannelSearchSignal);
        QSignalSpy close(layer_, &Layer::LoadSucceedCloseSignal);
        QSignalSpy update(layer_, &Layer::UpdateSignal);
        layer_->ChannelsearchButton->click();
        layer_->closeButton->click();
        QCOMPARE(search.count(), 1);
        QCOMPARE(close.count(), 1);

        // The layer is shown first so that the check after the click means something. closeButton
        // only reports through a signal, whereas closeButton_2 hides the layer itself.
        layer_->show();
        layer_->closeButton_2->click();
        QVERIFY(layer_->isHidden());

        // 150 is set so that the 10 found afterwards proves that the Update button resets the bar
        // and does not just switch the page.
        layer_->SetUpdateProgress(150);
        layer_->updateButton->click();
        QCOMPARE(update.count(), 1);
        QCOMPARE(layer_->GetMode(), int(Layer::kUpdating));
        QCOMPARE(layer_->updateProgress->value(), 10);
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(layer_->LayerStackedWidget->currentWidget(), layer_->updatingPage);
    }

    void updateButtonStaysHiddenAfterAFailedUpgrade() {
        layer_->SetMode(Layer::kUpdateFail);
        // The button is hidden while the switch is still pending. Handling that switch shows the
        // page's contents, so the layer has to remember the request and leave the button out; the
        // heading appears as usual.
        layer_->HideUpdateButton();
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(layer_->LayerStackedWidget->currentWidget(), layer_->updateFailPage);
        QVERIFY(layer_->updateButton->isHidden());
        QVERIFY(!layer_->updateFailHead->isHidden());

        // Hiding lasts until ShowUpdateButton() is called; the next switch to the page then shows
        // the button again.
        layer_->ShowUpdateButton();
        layer_->SetMode(Layer::kUpdateFail);
        QVERIFY(WaitForPageSwitches());
        QVERIFY(!layer_->updateButton->isHidden());
    }

    void chosenListIsLoadedAfterTheDelay() {
        layer_->SetLoadingDelay(50);
        QSignalSpy loading(layer_, &Layer::LoadingChannelListSignal);
        // The chooser's signal is emitted directly, which stands for a click on a row and needs no
        // visible window.
        emit chooser_->ItemClickedSignal(QStringLiteral("Wohnzimmer"));
        QCOMPARE(layer_->GetMode(), int(Layer::kLoadingList));
        QCOMPARE(layer_->listName->GetText(), QStringLiteral("Wohnzimmer"));
        // Mode and name change at once, but the request to load is held back until the delay has
        // passed, leaving time for the page to appear.
        QVERIFY(loading.isEmpty());
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(layer_->LayerStackedWidget->currentWidget(), layer_->loadingListPage);
        QVERIFY(!layer_->listName->isHidden());
        QTRY_COMPARE_WITH_TIMEOUT(loading.count(), 1, 2000);
        QCOMPARE(loading[0][0].toString(), QStringLiteral("Wohnzimmer"));
    }

    void twoChoicesWithinTheDelayEmitTwiceWithTheLastName() {
        layer_->SetLoadingDelay(100);
        QSignalSpy loading(layer_, &Layer::LoadingChannelListSignal);
        emit chooser_->ItemClickedSignal(QStringLiteral("Wohnzimmer"));
        emit chooser_->ItemClickedSignal(QStringLiteral("Küche"));
        // Each choice starts its own delay and the second does not cancel the first. The name is
        // read when a delay ends, not when it starts, so both signals carry the later choice.
        QTRY_COMPARE_WITH_TIMEOUT(loading.count(), 2, 2000);
        QCOMPARE(loading[0][0].toString(), QStringLiteral("Küche"));
        QCOMPARE(loading[1][0].toString(), QStringLiteral("Küche"));
    }

    void chooserOffersNoReservedList() {
        // With the reserved list as the only entry there is nothing to offer, so the click leaves
        // the chooser empty and hidden.
        GetChnanelListDataBase()->Insert(Layer::kFirstScanListName, QStringLiteral("/a"));
        layer_->SetMode(Layer::kNoSignal);
        QVERIFY(WaitForPageSwitches());
        layer_->ChangelistButton->click();
        QVERIFY(chooser_->isHidden());
        QCOMPARE(chooser_->ChannelListWidget->count(), 0);

        // "b" is stored before "A", so the expected order below shows sorting by name and not by
        // insertion.
        GetChnanelListDataBase()->Insert(QStringLiteral("b"), QStringLiteral("/b"));
        GetChnanelListDataBase()->Insert(QStringLiteral("A"), QStringLiteral("/c"));
        // The help texts are opened first to show that opening the chooser closes them.
        layer_->helpTextButton_6->click();
        layer_->ChangelistButton->click();
        QVERIFY(!chooser_->isHidden());
        QCOMPARE(ShownHelpLabels(*layer_), 0);
        QStringList rows;
        for (int row = 0; row < chooser_->ChannelListWidget->count(); ++row) {
            rows << chooser_->ChannelListWidget->item(row)->text();
        }
        QCOMPARE(rows, (QStringList{"A", "b"}));
        // A second click fills the chooser afresh.
        layer_->ChangelistButton->click();
        // Filling afresh means that the old rows are removed first; otherwise the count would be
        // 4.
        QCOMPARE(chooser_->ChannelListWidget->count(), 2);
    }

    void chooserHeaderAndClearingDoNothing() {
        QSignalSpy clicked(chooser_, &LoadChannelListView::ItemClickedSignal);
        // Clearing a chooser that has no rows yet has to be harmless.
        chooser_->ClearChannelLists();
        QCOMPARE(chooser_->ChannelListWidget->count(), 0);
        chooser_->ChannelListButton->click();
        QVERIFY(clicked.isEmpty());
        chooser_->AddChannelList(QStringLiteral("Küche"));
        // The list's own signal is emitted in place of a mouse click; the chooser turns it into
        // ItemClickedSignal with the row's text.
        emit chooser_->ChannelListWidget->itemClicked(chooser_->ChannelListWidget->item(0));
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(clicked[0][0].toString(), QStringLiteral("Küche"));
    }

    void germanTextsAfterALanguageChange() {
        // Setting the language alone does not touch texts already shown; RetranslateTexts() has to
        // follow to refresh the layer, its chooser and the link texts.
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
        layer_->RetranslateTexts();
        // The German wording is not repeated here. The checks only ask that the text is no longer
        // English and not empty, so a corrected translation does not break them.
        QVERIFY(layer_->noStickHead->text() != QStringLiteral("Oops, no TV-Stick recognized!"));
        QVERIFY(!layer_->noStickHead->text().isEmpty());
        QVERIFY(chooser_->ChannelListButton->text() != QStringLiteral("Change channel list:"));
        QVERIFY(!layer_->customer_account_link_6->text().contains("customer account"));
        // The manager is a shared instance that outlives this slot, so the language is set back.
        // This also shows that the texts can be switched in both directions.
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kEnglish);
        layer_->RetranslateTexts();
        QCOMPARE(layer_->noStickHead->text(), QStringLiteral("Oops, no TV-Stick recognized!"));
    }
};

TAVELLO_SHELL_TEST_MAIN(LayerSwitchTest)
#include "layer_switch_test.moc"
