// The start screen driven as the main window drives it, on the offscreen
// platform: the deferred page switches, the search starts and Cancel with
// their return pages, the progress rules, the rows of both lists, the
// texts and their scaling, the help footers, the loading dots, the ID box
// and the save box's own behaviour.
#include "scan/save_channel_list_view.h"
#include "start/initial_view.h"
#include "start/page_switch_worker.h"
#include "start/search_list_item.h"

#include "kv_player_manager.h"
#include "shell_test_main.h"
#include "start_screen_rig.h"
#include "url_catcher.h"

#include <QListWidget>
#include <QMouseEvent>
#include <QSignalSpy>

#include <memory>

namespace {

using tavello::test::ChannelNames;
using tavello::test::ProgressRecord;
using tavello::test::StartScreenRig;
using tavello::test::WaitForStartScreenSwitches;

// Collects the widgets inside the pages at any depth but not the pages themselves, because the
// stack hides and shows those on its own.
QList<QWidget *> AllPageContents(InitialView &view) {
    QList<QWidget *> contents;
    for (int index = 0; index < view.InitialStackedWidget->count(); ++index) {
        contents += view.InitialStackedWidget->widget(index)->findChildren<QWidget *>();
    }
    return contents;
}

// isHidden() reads the widget's own flag, so it gives the same answer whether or not the window is
// on screen. isVisible() would be false for all of them as long as one parent is not shown.
int VisiblePageContents(InitialView &view) {
    int shown = 0;
    for (QWidget *widget : AllPageContents(view)) {
        shown += widget->isHidden() ? 0 : 1;
    }
    return shown;
}

// Returns the four labels of one footer, found by base name and suffix; an empty suffix stands for
// the footer whose names have none.
QList<QLabel *> LinkRow(InitialView &view, const QString &suffix) {
    QList<QLabel *> labels;
    for (const char *name :
         {"helpLabel1", "Tavello_TV_Link", "helpLabel2", "customer_account_link"}) {
        labels << view.findChild<QLabel *>(QLatin1String(name) + suffix);
    }
    return labels;
}

// Counts over all seven footers, so 4 means one full row's worth of labels and also shows that no
// second row was left open.
int ShownLinkLabels(InitialView &view) {
    int shown = 0;
    for (const QString &suffix :
         {QString(), QStringLiteral("_2"), QStringLiteral("_3"), QStringLiteral("_4"),
          QStringLiteral("_5"), QStringLiteral("_6"), QStringLiteral("_7")}) {
        for (QLabel *label : LinkRow(view, suffix)) {
            shown += label->isHidden() ? 0 : 1;
        }
    }
    return shown;
}

// The view's style sheets are compared as whole strings, so this and the next helper must match
// them to the letter.
QString Font(int pixels) {
    return QStringLiteral("font-size: %1px;").arg(pixels);
}

// Button(24, 14, 22) gives "font-size: 24px;padding:  14px 22px  14px 22px;". The double spaces
// belong to the text the view sets and must stay.
QString Button(int font, int vertical, int horizontal) {
    return Font(font) +
           QStringLiteral("padding:  %1px %2px  %1px %2px;").arg(vertical).arg(horizontal);
}

// Sends only the release, straight to the widget, and returns after it has been handled. The held
// buttons are given as none, which is the state once the left button is up.
void ReleaseMouseOn(QWidget *widget) {
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &release);
}

} // namespace

// The rig stands in for the main window: it switches modes, feeds progress records and holds the
// save box. A mode change works in two steps, hiding the contents at once and showing the new page
// later from the event loop. Tests that look at a page therefore wait for the switches first,
// while lists, counts and button images can be checked straight after a feed or click.
class InitialViewSwitchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<StartScreenRig> rig_;
    // Belongs to rig_, so it must not be used after cleanup() has reset the rig.
    InitialView *view_ = nullptr;

private slots:

    void init() {
        rig_ = std::make_unique<StartScreenRig>();
        view_ = &rig_->view;
        // The constructor's own switch to the loading mode is still pending here. Waiting for it
        // lets the tests begin on StartPage with nothing queued that could show a page in the
        // middle of a test.
        QVERIFY(WaitForStartScreenSwitches());
    }

    void cleanup() {
        rig_.reset();
        // A worker can outlive its view for a moment. Waiting here keeps it out of the next test
        // and its count of live workers.
        QVERIFY(WaitForStartScreenSwitches());
    }

    // Page switching --------------------------------------------------------

    void theModeIsStoredAtOnceAndItsPageComesUpAfterTheEventLoop() {
        QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->StartPage);
        QVERIFY(!view_->StartTitle->isHidden());
        view_->SetMode(InitialView::kSearching);
        // Between SetMode() and the event loop the new mode can already be read, but no page
        // content is shown, so the old page cannot be used any more.
        QCOMPARE(view_->GetMode(), int(InitialView::kSearching));
        QCOMPARE(VisiblePageContents(*view_), 0);
        QVERIFY(WaitForStartScreenSwitches());
        QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->SearchingPage);
        QVERIFY(!view_->SearchingTitle->isHidden());
        QVERIFY(!view_->CancelSearchButton->isHidden());
        QVERIFY(view_->StartTitle->isHidden());
        QCOMPARE(ShownLinkLabels(*view_), 0);
    }

    // Every switch is followed by one page display, which acts on the mode
    // stored when it runs.
    void twoQuickSwitchesShowTheLaterPageTwice() {
        view_->SetMode(InitialView::kSearching);
        view_->SetMode(InitialView::kSearchSucceed);
        QVERIFY(WaitForStartScreenSwitches());
        QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->SearchSucceedPage);
        QVERIFY(!view_->SearchSucceedTitle->isHidden());
        QVERIFY(view_->SearchingTitle->isHidden());
        QSignalSpy noSignal(view_, &InitialView::CancelBackToNoSignalView);
        QSignalSpy menu(view_, &InitialView::CancelBackToMenuAutoSearch);
        // Both displays run after the second call and find the menu mode stored. The first mode's
        // signal is therefore not sent at all, and the second's goes out twice.
        view_->SetMode(InitialView::kBackToNoSignalView);
        view_->SetMode(InitialView::kBackToMenuAutoSearch);
        QVERIFY(WaitForStartScreenSwitches());
        QCOMPARE(noSignal.count(), 0);
        QCOMPARE(menu.count(), 2);
    }

    void aModeWithoutPageHidesEverythingAndScalesAgain() {
        view_->SetScaleFactor(0.5);
        QVERIFY(rig_->SwitchTo(InitialView::kSearchSucceed));
        view_->Search_SaveListButton->click();
        QVERIFY(!rig_->saveBox->isHidden());
        // No page belongs to either value. They still pass through the whole switch: contents and
        // save box are hidden, and nothing is shown.
        for (int mode : {11, -1}) {
            // Clearing the style first proves that the switch sets it again. At scale 0.5 the
            // box's 24-pixel font becomes 12.
            rig_->saveBox->SaveInputTooltipLabel->setStyleSheet(QString());
            QVERIFY(rig_->SwitchTo(mode));
            QCOMPARE(VisiblePageContents(*view_), 0);
            QVERIFY(rig_->saveBox->isHidden());
            QCOMPARE(rig_->saveBox->SaveInputTooltipLabel->styleSheet(), Font(12));
        }
    }

    void theGetStartedPageMakesTheFrameSeeThroughUntilTheNextSwitch() {
        // This page makes both frame widgets almost fully transparent, and the next switch has to
        // undo it; otherwise the following page would stand on a see-through ground.
        QVERIFY(rig_->SwitchTo(InitialView::kWelcomeGetStarted));
        QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->welcomeStartPage);
        QVERIFY(view_->RectWidget->styleSheet().contains("rgba(255, 255, 255, 0)"));
        QVERIFY(view_->BackgroundWidget->styleSheet().contains("rgba(0,0,0,2)"));
        // The start button stays locked until SetGetStartEnabled(true), whatever page is shown.
        QVERIFY(!view_->welcomeStartButton->isEnabled());
        view_->SetGetStartEnabled(true);
        QVERIFY(view_->welcomeStartButton->isEnabled());
        QVERIFY(rig_->SwitchTo(InitialView::kWelcomeSearch));
        QVERIFY(view_->RectWidget->styleSheet().contains("rgba(255, 255, 255,255)"));
        QVERIFY(view_->BackgroundWidget->styleSheet().contains("rgba(0, 0, 0, 255)"));
    }

    // Each welcome mode shows its inner page alone: the other action pages
    // of the stack stay hidden and cannot lie over it.
    void welcomeModesShowTheirInnerPageAlone() {
        // The table comes back to the search page at the end, so it also checks that a page hidden
        // by an earlier mode is shown again.
        const struct {
            int mode;
            QWidget *page;
        } cases[] = {{InitialView::kWelcomeSearch, view_->searchPage},
                     {InitialView::kFirstUpdate, view_->firstUpdatePage},
                     {InitialView::kUpdate, view_->UpdatePage},
                     {InitialView::kWelcomeSearch, view_->searchPage}};
        for (const auto &c : cases) {
            QVERIFY(rig_->SwitchTo(c.mode));
            QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->welcomePage);
            QCOMPARE(view_->welcomeStackedWidget->currentWidget(), c.page);
            for (QWidget *page : {view_->searchPage, view_->firstUpdatePage, view_->UpdatePage}) {
                // Checked on all three pages in each round: a page is hidden exactly when it is
                // not the one wanted.
                QCOMPARE(page->isHidden(), page != c.page);
            }
            QVERIFY(!view_->welcomeTitle->isHidden());
        }
        QVERIFY(!view_->ChannelsearchButton->isHidden());
        QVERIFY(view_->firstUpdateButton->isHidden());
    }

    void theBackModesShowNoPageAndSignalOncePerSwitch() {
        QSignalSpy noSignal(view_, &InitialView::CancelBackToNoSignalView);
        QSignalSpy menu(view_, &InitialView::CancelBackToMenuAutoSearch);
        QVERIFY(rig_->SwitchTo(InitialView::kBackToNoSignalView));
        QCOMPARE(noSignal.count(), 1);
        QCOMPARE(VisiblePageContents(*view_), 0);
        // The same mode again, without another in between. SetMode() must not skip a value that is
        // already stored, or the second signal would be missing.
        QVERIFY(rig_->SwitchTo(InitialView::kBackToNoSignalView));
        QCOMPARE(noSignal.count(), 2);
        QVERIFY(rig_->SwitchTo(InitialView::kBackToMenuAutoSearch));
        QCOMPARE(menu.count(), 1);
        QCOMPARE(noSignal.count(), 2);
        QCOMPARE(VisiblePageContents(*view_), 0);
    }

    // Each round destroys a view right after two switches, before the event loop could finish
    // them. A worker must neither touch the dead view nor stay alive, so the count has to return
    // to 0.
    void aViewDestroyedWhileItsWorkerRunsLeavesNoWorker() {
        for (int round = 0; round < 20; ++round) {
            auto view = std::make_unique<InitialView>();
            view->SetMode(InitialView::kSearching);
            view->SetMode(InitialView::kSearchSucceed);
        }
        QVERIFY(WaitForStartScreenSwitches());
        QCOMPARE(PageSwitchWorker::LiveCount(), 0);
    }

    void aThousandQuickSwitchesEachShowTheLastMode() {
        for (int call = 0; call < 1000; ++call) {
            // The remainder runs through the values 0 to 10, back modes included. The loop ends on
            // 999 % 11 = 9, and the call after it sets the mode that must win.
            view_->SetMode(call % 11);
        }
        view_->SetMode(InitialView::kSearchFailed);
        QVERIFY(WaitForStartScreenSwitches());
        QCOMPARE(view_->GetMode(), int(InitialView::kSearchFailed));
        QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->SearchFailedPage);
        QVERIFY(!view_->SearchFailedTitle->isHidden());
        // Workers must not pile up: after a thousand switches none may be left.
        QCOMPARE(PageSwitchWorker::LiveCount(), 0);
    }

    // The search -----------------------------------------------------------

    void theBarCreepsUpToThreePercentAndIgnoresTheLastSteps() {
        QSignalSpy started(view_, &InitialView::StartSearchSignal);
        view_->ChannelsearchButton->click();
        QCOMPARE(started.count(), 1);
        // The start puts the bar at 2, so a little of it is filled before the first record
        // arrives.
        QCOMPARE(view_->SearchProgress->value(), 2);
        // The bar reports its corner radius through this signal. The value 9 is emitted by hand so
        // that the style at 100 percent can be checked without a shown window.
        emit view_->SearchProgress->RadiusChange(9);
        const struct {
            int percent;
            int value;
        } steps[] = {{1, 3}, {2, 4}, {3, 5}, {5, 5}, {98, 5}, {101, 5}, {100, 100}};
        for (const auto &step : steps) {
            view_->SetSearchProgress(step.percent);
            QCOMPARE(view_->SearchProgress->value(), step.value);
            if (step.percent <= 3) {
                // The right end stays square while the bar is short; it takes the reported radius
                // only when the bar is full and reaches the rounded edge of its frame.
                QVERIFY(
                    view_->SearchProgress->styleSheet().contains("border-top-right-radius: 0px"));
            }
        }
        QVERIFY(view_->SearchProgress->styleSheet().contains("border-top-right-radius: 9px"));
    }

    // The record with 100 percent ends the search, and the number found so far decides between the
    // pages. With none found the save button is locked as well; with 5 + 7 = 12 it is free again
    // and the title names the total.
    void theLastRecordChoosesTheResultOrTheFailurePage() {
        view_->ChannelsearchButton->click();
        rig_->Feed(100, {});
        QVERIFY(WaitForStartScreenSwitches());
        QVERIFY(!view_->Search_SaveListButton->isEnabled());
        QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->SearchFailedPage);

        view_->SearchFailed_CnSearchButton->click();
        // The rig adds up the channels it feeds. A new search counts from zero, so the sum has to
        // be reset by hand.
        rig_->total = 0;
        rig_->Feed(40, ChannelNames(5));
        QCOMPARE(view_->SearchCountLabel->text(), QStringLiteral("5"));
        rig_->Feed(100, ChannelNames(7));
        QVERIFY(WaitForStartScreenSwitches());
        QVERIFY(view_->Search_SaveListButton->isEnabled());
        QCOMPARE(view_->SearchSucceedTitle->text(), QStringLiteral("12 channels have been found!"));
        QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->SearchSucceedPage);
        QCOMPARE(view_->SearchSucceedListWidget->count(), 12);
    }

    // New rows are put in at index 0, so the names appear in reverse: the last one fed is the
    // first one seen. Both lists must stay in step.
    void rowsGoToTheTopOfBothLists() {
        view_->ChannelsearchButton->click();
        rig_->Feed(20, {"A", "B", "C"});
        const QStringList expected = {"C", "B", "A"};
        QCOMPARE(StartScreenRig::RowTexts(view_->SearchingListWidget), expected);
        QCOMPARE(StartScreenRig::RowTexts(view_->SearchSucceedListWidget), expected);
    }

    // A frequency with more TV services than the record has name slots adds
    // the names the record holds; the count keeps the true total.
    void aRecordCountingMoreNamesThanItsSlotsAddsTheSlotsOnly() {
        view_->ChannelsearchButton->click();
        auto record = ProgressRecord(50, ChannelNames(SEARCH_NAME_SLOTS), 120);
        // The count comes from the caller and the rows from the record, so the two may differ: 120
        // is shown, while the lists get only as many rows as there are slots. Reading 120 names
        // would run past the end of the slots.
        view_->SetFoundChannelCount(120);
        view_->AddFoundChannels(record.get());
        QCOMPARE(view_->SearchingListWidget->count(), SEARCH_NAME_SLOTS);
        QCOMPARE(view_->SearchSucceedListWidget->count(), SEARCH_NAME_SLOTS);
        // As rows go in at the top, the first name of the record ends up in the last row.
        QCOMPARE(StartScreenRig::RowTexts(view_->SearchSucceedListWidget).last(),
                 QStringLiteral("Channel 1"));
        QCOMPARE(view_->SearchCountLabel->text(), QStringLiteral("120"));
        // A null record is ignored and leaves the rows as they are.
        view_->AddFoundChannels(nullptr);
        QCOMPARE(view_->SearchingListWidget->count(), SEARCH_NAME_SLOTS);
    }

    // Names come from the broadcast, so a row must show "<b>X</b>" as these very characters and
    // not as bold text. A name with a logo file shows the picture in place of its text.
    void aRowShowsTheLogoTileOrTheNameAsPlainText() {
        view_->ChannelsearchButton->click();
        rig_->Feed(20, {"3Sat HD", "Kanal ohne Logo", "<b>X</b>"});
        QCOMPARE(StartScreenRig::RowTexts(view_->SearchingListWidget),
                 QStringList({"<b>X</b>", "Kanal ohne Logo", "logo"}));
        auto *markup = qobject_cast<SearchListItem *>(
            view_->SearchSucceedListWidget->itemWidget(view_->SearchSucceedListWidget->item(0)));
        QCOMPARE(markup->logoLabel->textFormat(), Qt::PlainText);
        auto *logo = qobject_cast<SearchListItem *>(
            view_->SearchSucceedListWidget->itemWidget(view_->SearchSucceedListWidget->item(2)));
        // The file name is the channel name with the space turned into an underscore: "3Sat HD"
        // becomes 3Sat_HD.png. This was the first name fed, so it is row 2.
        QVERIFY(logo->logoLabel->styleSheet().contains("/ChannelLogo/3Sat_HD.png);"));
        QVERIFY(logo->logoLabel->text().isEmpty());
    }

    void cancelReturnsToThePageTheSearchBeganOn() {
        QSignalSpy cancelled(view_, &InitialView::CancelSearchSignal);
        // From the result page after 3 found: back there with the three.
        QVERIFY(rig_->SwitchTo(InitialView::kSearchSucceed));
        // The page this button stands on is remembered as the place to return to. With three found
        // before Cancel, the result page comes back with those three, while the running list is
        // emptied and the bar goes back to 2.
        view_->Search_ChannelSearchButton->click();
        rig_->Feed(30, {"A", "B", "C"});
        view_->CancelSearchButton->click();
        QCOMPARE(cancelled.count(), 1);
        QVERIFY(WaitForStartScreenSwitches());
        QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->SearchSucceedPage);
        QCOMPARE(view_->SearchSucceedListWidget->count(), 3);
        QCOMPARE(view_->SearchingListWidget->count(), 0);
        QCOMPARE(view_->SearchProgress->value(), 2);
        QCOMPARE(view_->SearchSucceedTitle->text(), QStringLiteral("3 channels have been found!"));
        // From the result page before anything was found: the failure page.
        view_->Search_ChannelSearchButton->click();
        // Nothing was found in this search, so there is no result to return to and the failure
        // page is shown instead.
        view_->CancelSearchButton->click();
        QVERIFY(WaitForStartScreenSwitches());
        QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->SearchFailedPage);
        // From the failure and repeat pages and the welcome page.
        for (auto *button : {view_->SearchFailed_CnSearchButton, view_->SearchRepeatSearchButton,
                             view_->ChannelsearchButton}) {
            // click() works on an enabled button even when its page is not the current one, so the
            // three starting pages need no switch before it.
            button->click();
            view_->CancelSearchButton->click();
            QVERIFY(WaitForStartScreenSwitches());
        }
        QCOMPARE(view_->InitialStackedWidget->currentWidget(), view_->welcomePage);
        // One cancel with channels found, one without, and three from the loop.
        QCOMPARE(cancelled.count(), 5);
    }

    void cancelFromTheMenuOrTheLayerSignalsAfterTheCancel() {
        QStringList order;
        connect(view_, &InitialView::CancelSearchSignal, [&] { order << "cancel"; });
        connect(view_, &InitialView::CancelBackToMenuAutoSearch, [&] { order << "menu"; });
        connect(view_, &InitialView::CancelBackToNoSignalView, [&] { order << "layer"; });
        // A search can also be started from outside the screen. Cancel then leads back to the
        // caller through a signal, which comes after the cancel signal, so the caller is not told
        // to continue before the search has been told to stop.
        view_->StartSearchFromMenu();
        QVERIFY(WaitForStartScreenSwitches());
        view_->CancelSearchButton->click();
        QVERIFY(WaitForStartScreenSwitches());
        view_->StartSearchFromLayer();
        QVERIFY(WaitForStartScreenSwitches());
        view_->CancelSearchButton->click();
        QVERIFY(WaitForStartScreenSwitches());
        QCOMPARE(order, QStringList({"cancel", "menu", "cancel", "layer"}));
    }

    void theRightArrowFollowsTheCountAndEveryNewList() {
        view_->ChannelsearchButton->click();
        // The arrow images are set as style sheets, so an empty style sheet means that no arrow is
        // shown.
        QVERIFY(view_->rightButton->styleSheet().isEmpty());
        // Eight channels are enough for the right arrow, and the five of the later search are not.
        rig_->Feed(50, ChannelNames(8));
        QVERIFY(view_->rightButton->styleSheet().endsWith(
            "Resources/skin/image/Initial/arrow-right.png);"));
        // A click to the left at the start of the list has nowhere to go and must leave the right
        // arrow in place.
        view_->leftButton->click();
        QVERIFY(view_->rightButton->styleSheet().contains("arrow-right.png"));
        // A new search with five: no arrow images at all.
        view_->rightButton->click();
        QVERIFY(view_->leftButton->styleSheet().contains("arrow-left.png"));
        // The left arrow from the old list must go as well, otherwise it would point to rows that
        // no longer exist.
        view_->Search_ChannelSearchButton->click();
        rig_->total = 0;
        rig_->Feed(100, ChannelNames(5));
        QVERIFY(view_->rightButton->styleSheet().isEmpty());
        QVERIFY(view_->leftButton->styleSheet().isEmpty());
    }

    // The count is set to 9 while the list has no rows, a state in which the arrow is shown but no
    // item can be scrolled to. The click must cope with the missing items and treat the list as
    // being at its end.
    void aRightClickOnAnEmptyListClearsTheRightAndShowsTheLeftArrow() {
        view_->ChannelsearchButton->click();
        rig_->Feed(50, ChannelNames(9));
        view_->ClearResultList();
        view_->SetFoundChannelCount(9);
        view_->rightButton->click();
        QVERIFY(view_->rightButton->styleSheet().isEmpty());
        QVERIFY(view_->leftButton->styleSheet().contains("arrow-left.png"));
    }

    // Texts and scaling ----------------------------------------------------

    void fontsAndPaddingsFollowTheScaleOnTheCurrentPage() {
        // Setting the scale restyles the current page right away, without a switch. At 1.0 the
        // sizes are the base values that the later steps scale down.
        view_->SetScaleFactor(1.0);
        QCOMPARE(view_->StartTitle->styleSheet(), Font(60));
        QCOMPARE(view_->StartSubtitle->styleSheet(), Font(34));
        QCOMPARE(view_->helpTextButton_7->styleSheet(), Font(20));
        QCOMPARE(view_->StartGifLabel->movie()->scaledSize(), QSize(100, 100));
        QVERIFY(rig_->SwitchTo(InitialView::kWelcomeSearch));
        QCOMPARE(view_->ChannelsearchButton->styleSheet(), Button(24, 14, 22));
        QVERIFY(rig_->SwitchTo(InitialView::kSearching));
        QCOMPARE(view_->SearchingTitle->styleSheet(), Font(50));
        // Only the current page's widgets change.
        QCOMPARE(view_->SearchSucceedTitle->styleSheet(), QString());

        view_->SetScaleFactor(0.5);
        QVERIFY(rig_->SwitchTo(InitialView::kLoading));
        // Half of the base values: 34 gives 17 for the font, and the loading picture shrinks from
        // 100 to 50 on each side.
        QCOMPARE(view_->StartSubtitle->styleSheet(), Font(17));
        QCOMPARE(view_->StartGifLabel->movie()->scaledSize(), QSize(50, 50));
        QVERIFY(rig_->SwitchTo(InitialView::kSearchSucceed));
        QCOMPARE(view_->SearchStartButton->styleSheet(), Button(12, 7, 11));
        QCOMPARE(rig_->saveBox->SaveChannelButton->styleSheet(), Button(12, 7, 11));
        QCOMPARE(rig_->saveBox->ChannelListNameLineEdit->styleSheet(),
                 Font(12) + QStringLiteral("padding-left: 11px;"));

        view_->SetScaleFactor(0.7);
        QVERIFY(rig_->SwitchTo(InitialView::kSearchRepeat));
        // Scaled sizes are cut off, not rounded: 24 * 0.7 = 16.8 gives 16, 14 * 0.7 = 9.8 gives 9
        // and 22 * 0.7 = 15.4 gives 15.
        QCOMPARE(view_->SupportpageButton->styleSheet(), Button(16, 9, 15));
        QCOMPARE(view_->TavelloIdVa->styleSheet(), Font(12));
        QVERIFY(rig_->SwitchTo(InitialView::kSearchFailed));
        QCOMPARE(view_->SearchFailedPage->styleSheet(), Font(35));
        QCOMPARE(view_->SearchFailed_CancelTitle->styleSheet(), Font(12));
    }

    // The table fits (frame % 15) / 4 dots: frame 11 gives 2, frame 12 gives 3, frame 15 starts
    // again with none and frame 19 gives 1. The text is filled up with spaces to three characters.
    void theLoadingDotsChangeEveryFourthFrame() {
        const struct {
            int frame;
            const char *dots;
        } frames[] = {{0, "   "},  {3, "   "},  {4, ".  "},  {8, ".. "},
                      {11, ".. "}, {12, "..."}, {15, "   "}, {19, ".  "}};
        for (const auto &f : frames) {
            // The slot is called by name through the meta-object, so it must keep this name and
            // its int argument. The call is direct, as both sides live in the same thread, and the
            // text can be read at once.
            QVERIFY(QMetaObject::invokeMethod(view_, "SetStartWaitingPixmap", Q_ARG(int, f.frame)));
            QCOMPARE(view_->LoadingTitle_2->text(), QString::fromLatin1(f.dots));
        }
    }

    void aLanguageChangeKeepsTheCountInTheTitle() {
        view_->ChannelsearchButton->click();
        rig_->Feed(100, ChannelNames(12));
        QVERIFY(WaitForStartScreenSwitches());
        // Only the number is checked in German. The language is then set back, and the full
        // English title shows that it is built anew from the stored count and not from the text
        // shown before.
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
        view_->RetranslateTexts();
        QVERIFY(view_->SearchSucceedTitle->text().contains("12"));
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kEnglish);
        view_->RetranslateTexts();
        QCOMPARE(view_->SearchSucceedTitle->text(), QStringLiteral("12 channels have been found!"));
        QCOMPARE(view_->SearchSucceedSubTitle->text(),
                 QStringLiteral("Please enjoy Tavello TV in Full HD."));
        QCOMPARE(view_->TavelloId->text(), QStringLiteral("      Tavello TV ID:"));
    }

    // Help footers ---------------------------------------------------------

    void aHelpTextShowsItsOwnLinkRowUntilAClickOrAPageSwitch() {
        QVERIFY(rig_->SwitchTo(InitialView::kWelcomeSearch));
        view_->helpTextButton->click();
        QCOMPARE(ShownLinkLabels(*view_), 4);
        for (QLabel *label : LinkRow(*view_, QString())) {
            QVERIFY(!label->isHidden());
        }
        // A release anywhere on the view counts as a click beside the links and closes the row.
        ReleaseMouseOn(view_);
        QCOMPARE(ShownLinkLabels(*view_), 0);

        view_->helpTextButton->click();
        // The row is still open when the page changes. The switch has to hide it, or it would be
        // open the next time the welcome page comes up.
        QVERIFY(rig_->SwitchTo(InitialView::kSearching));
        QCOMPARE(ShownLinkLabels(*view_), 0);
        view_->helpTextButton_2->click();
        QCOMPARE(ShownLinkLabels(*view_), 4);
    }

    // The save box and a link row are never open together in this sequence: opening either one
    // closes the other, and a click on the view closes the box too.
    void aHelpTextOrAClickClosesTheSaveBox() {
        QVERIFY(rig_->SwitchTo(InitialView::kSearchSucceed));
        view_->Search_SaveListButton->click();
        QVERIFY(!rig_->saveBox->isHidden());
        view_->helpTextButton_3->click();
        QVERIFY(rig_->saveBox->isHidden());
        view_->Search_SaveListButton->click();
        QCOMPARE(ShownLinkLabels(*view_), 0);
        ReleaseMouseOn(view_);
        QVERIFY(rig_->saveBox->isHidden());
    }

    void theSupportButtonOpensTheSupportPage() {
        tavello::test::UrlCatcher catcher;
        // The button is clicked while its page is not the current one. It opens the address
        // directly and needs no help row.
        view_->SupportpageButton->click();
        QCOMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first().toString(), KvPlayerManager::GetInstance()->GetSupportUrl());
        QVERIFY(catcher.urls.first().path().endsWith("/hilfe/category/19"));
    }

    // ID box and save box ---------------------------------------------------

    void theIdBoxGroupsTheKeyAndShowsTheVersionsAsText() {
        // The key is cut into groups of three, three and three plus the rest, with three spaces
        // put between them whatever the length. A short key therefore ends in spaces, "abcdefg" in
        // one, and an empty key leaves just the three.
        const struct {
            const char *key;
            const char *shown;
        } keys[] = {{"abcdefghijk", "abc def ghi jk"},
                    {"abcdefg", "abc def g "},
                    {"00000012345", "000 000 123 45"},
                    {"", "   "}};
        for (const auto &k : keys) {
            view_->SetTavelloId(QString::fromLatin1(k.key));
            QCOMPARE(view_->TavelloIdVa->text(), QString::fromLatin1(k.shown));
        }
        view_->SetSoftwareVersion(QStringLiteral("<b>X</b>"));
        view_->SetFirmwareVersion(QStringLiteral("V1.2-105"));
        QCOMPARE(view_->softVersionVa->text(), QStringLiteral("<b>X</b>"));
        QCOMPARE(view_->FirVersionVa->text(), QStringLiteral("V1.2-105      "));
        for (QLabel *value : {view_->TavelloIdVa, view_->softVersionVa, view_->FirVersionVa}) {
            // The values come from outside the form, so markup in them must be shown as it is
            // written.
            QCOMPARE(value->textFormat(), Qt::PlainText);
        }
    }

    void theSaveBoxNamesTheListAndShowsTheName() {
        SaveChannelListView box;
        QSignalSpy saved(&box, &SaveChannelListView::SaveChannelListSignal);
        const struct {
            // Only an empty text is replaced by the default name. Blanks are a name of their own
            // and are not trimmed.
            const char *typed;
            const char *name;
        } cases[] = {{"", "default channel list"}, {"   ", "   "}, {"Wohnzimmer", "Wohnzimmer"}};
        for (const auto &c : cases) {
            // Saving moves the box to its show page, so each round has to go back to the input
            // page first.
            box.SetPage(SaveChannelListView::kInputPage);
            box.ChannelListNameLineEdit->setText(QString::fromLatin1(c.typed));
            box.SaveChannelButton->click();
            // takeFirst() also removes the signal from the spy, so the next round reads its own
            // name at index 0.
            QCOMPARE(saved.takeFirst().at(0).toString(), QString::fromLatin1(c.name));
            QCOMPARE(box.stackedWidget->currentWidget(), box.ShowPage);
            QCOMPARE(box.SaveSucceedNameLabel->GetText(), QString::fromLatin1(c.name));
        }
        for (int page : {0, 2, -1}) {
            // Starting from the show page makes the fallback visible: a number without a page of
            // its own, such as 2 or -1, must lead to the input page and not leave the box where it
            // was.
            box.SetPage(SaveChannelListView::kShowPage);
            box.SetPage(page);
            QCOMPARE(box.stackedWidget->currentWidget(), box.InputPage);
        }
        box.SetScaleFactor(0.5);
        QCOMPARE(box.SaveSucceedNameLabel->styleSheet(), Font(12));
        QCOMPARE(box.SaveChannelButton->styleSheet(), Button(12, 7, 11));
    }
};

// As in the other tests of this screen, the moc output is included last because it needs the full
// class above.
TAVELLO_SHELL_TEST_MAIN(InitialViewSwitchTest)
#include "initial_view_switch_test.moc"
