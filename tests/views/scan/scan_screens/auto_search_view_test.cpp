// The automatic search screen driven as the main window drives it: its
// pages by state, its buttons (page first, then the signal), the progress
// slots and the radio line's rules.
#include "scan/auto_search_view.h"

#include "shell_test_main.h"
#include "status_screens_fixture.h"

#include <QSignalSpy>

#include <memory>
#include <vector>

namespace {

// Everything the screen shows that a state or a slot may change.
struct Look {
    // The five pages are kept as plain pointers into the view, so two Looks can be compared only
    // if they come from the same view and it is still alive.
    QWidget *control;
    QWidget *show;
    QWidget *searchingButtons;
    QWidget *searchingText;
    QWidget *resultText;
    bool searchEnabled;
    int progress;
    QString percent;
    QString channel;
    QStringList counts;
    // In the order label and "services found" of the search page, then the same pair of the result
    // page. After state 1, for example, the list is {false, false, true, true}.
    QList<bool> radioHidden;

    // Compares member by member, so a field added to Look must be added here as well, or a change
    // in it would go unnoticed by statesOutsideTheTableChangeNothing().
    bool operator==(const Look &other) const {
        return control == other.control && show == other.show &&
               searchingButtons == other.searchingButtons && searchingText == other.searchingText &&
               resultText == other.resultText && searchEnabled == other.searchEnabled &&
               progress == other.progress && percent == other.percent && channel == other.channel &&
               counts == other.counts && radioHidden == other.radioHidden;
    }
};

// Fills Look by position, so the order must follow the declaration: five neighbouring fields are
// QWidget pointers, and swapping two of them would still compile. The radio line is read with
// isHidden(), which reports a widget's own hidden flag; isVisible() would be false for every child
// as long as the view itself is not shown.
Look LookOf(const AutoSearchView &view) {
    return {view.ControlStacked->currentWidget(),
            view.ShowStacked->currentWidget(),
            view.searchingStack->currentWidget(),
            view.searchDescStacked->currentWidget(),
            view.searchDescStacked_2->currentWidget(),
            view.searchBt->isEnabled(),
            view.progressBar->value(),
            view.progressValue->text(),
            view.currChannel->text(),
            {view.DTVChannelNumber->text(), view.DTVChannelNumber_2->text(),
             view.RadioChannelNumber->text(), view.RadioChannelNumber_2->text()},
            {view.RadioChannelLabel->isHidden(), view.ServicesFoundLabel2->isHidden(),
             view.RadioChannelLabel_2->isHidden(), view.ServicesFoundLabel2_2->isHidden()}};
}

// One spy on each of the screen's six signals.
class SignalSpies {
public:
    // Counting starts at construction, so whatever brings the view to its starting state has to
    // run before this. The braced list works only while all the signals share one signature,
    // because the loop deduces a single pointer type from them. Its order fixes the positions in
    // Counts() and in the "emitted" column of buttons_data().
    explicit SignalSpies(AutoSearchView *view) {
        for (auto signal :
             {&AutoSearchView::AutoSearchExit, &AutoSearchView::SearchBtClickedSig,
              &AutoSearchView::CancelBtClickedSig, &AutoSearchView::ScanAgainBtClickedSig,
              &AutoSearchView::YesButtonClickedSig, &AutoSearchView::NoButtonClickedSig}) {
            // QSignalSpy is a QObject and can be neither copied nor moved, so the vector holds
            // pointers to the spies.
            spies_.push_back(std::make_unique<QSignalSpy>(view, signal));
        }
    }
    // The counts in the order AutoSearchExit, Search, Cancel, ScanAgain,
    // Yes, No.
    QList<int> Counts() const {
        // The counts are totals since construction; reading them clears nothing.
        QList<int> counts;
        for (const auto &spy : spies_) {
            counts << spy->count();
        }
        return counts;
    }

private:
    std::vector<std::unique_ptr<QSignalSpy>> spies_;
};

} // namespace

// Drives one AutoSearchView per test through its slots and button clicks and reads the result from
// its widgets. Qt Test calls init() and cleanup() around every test function, and around every row
// of the functions with a _data() partner, so no page, count or signal connection carries over
// from one row to the next. Within one function the steps share the view and often build on each
// other.
class AutoSearchViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The fixture is in place before the view is constructed and, by the reverse order in
        // cleanup(), is still there while the view is destroyed.
        fixture_ = std::make_unique<tavello::test::StatusLayerFixture>();
        view_ = std::make_unique<AutoSearchView>();
    }
    // Runs after a failed test too: a failing QCOMPARE or QVERIFY only returns from the test
    // function, so the teardown belongs here and not at the end of each test.
    void cleanup() {
        view_.reset();
        fixture_.reset();
    }

    void construction() {
        // The mask leaves just the bits asked for, so further window flags on the view do not fail
        // the check.
        QCOMPARE(view_->windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint),
                 Qt::Dialog | Qt::FramelessWindowHint);
        QCOMPARE(view_->windowTitle(), QStringLiteral("AutoSearchView"));
        QCOMPARE(view_->ControlStacked->currentWidget(), view_->beforsearch);
        QCOMPARE(view_->ShowStacked->currentWidget(), view_->pictureWidget);
        QVERIFY(view_->searchBt->isEnabled());
        QCOMPARE(LookOf(*view_).radioHidden, (QList<bool>{true, true, true, true}));
        // Unset radio numbers are a single space, while the unset TV number below is an empty
        // text.
        QCOMPARE(view_->RadioChannelNumber->text(), QStringLiteral(" "));
        QCOMPARE(view_->RadioChannelNumber_2->text(), QStringLiteral(" "));
        QVERIFY(view_->currChannel->text().isEmpty());
        QVERIFY(view_->progressValue->text().isEmpty());
        QVERIFY(view_->DTVChannelNumber->text().isEmpty());
        QCOMPARE(view_->progressBar->value(), 0);
        // The preview keeps the form's black fill; the view does not make
        // it a native window: the main window asks for its handle.
        QCOMPARE(view_->mediaView->styleSheet(), QStringLiteral("background-color: rgb(0, 0, 0);"));
        QVERIFY(!view_->mediaView->testAttribute(Qt::WA_NativeWindow));
    }

    void texts() {
        // Labels and buttons share no base class with a text() method, so the pairs hold QWidget
        // pointers and the loop reads the "text" property by name. A widget without that property
        // would yield an empty string and fail the comparison.
        const QList<QPair<QWidget *, QString>> expected = {
            {view_->TitleLabel, "Auto Channel Search"},
            {view_->descriptionlabel_1, "Check your antenna connection."},
            {view_->descriptionlabel_4,
             "Note:This search will erase your current channel list.\nClick Search to start."},
            {view_->searchBt, "Search"},
            {view_->exitBt, "Cancel"},
            {view_->exitBt_2, "Exit"},
            {view_->DTVChannelLabel, "DTV Channel:"},
            {view_->DTVChannelLabel_2, "DTV Channel:"},
            {view_->ServicesFoundLabel1, "services found"},
            {view_->ServicesFoundLabel2, "services found"},
            {view_->ServicesFoundLabel1_2, "services found"},
            {view_->ServicesFoundLabel2_2, "services found"},
            {view_->RadioChannelLabel, "Radio Channel:"},
            {view_->RadioChannelLabel_2, "Radio Channel:"},
            {view_->cancelBt, "Cancel"},
            {view_->scanAgainBt, "Scan Again"},
            {view_->YesBt, "Yes"},
            {view_->NoBt, "No"},
            {view_->descriptionlabel_2, "Stop auto channel Search..."},
            {view_->descriptionlabel_3, "Processing auto channel Search..."},
            {view_->descriptionlabel_5, "Auto channel search complete."},
            {view_->descriptionlabel_6, "Auto channel search not complete."}};
        for (const auto &[widget, text] : expected) {
            QCOMPARE(widget->property("text").toString(), text);
        }
    }

    // One row per state, giving the objectName of the current page in each of the five stacks.
    // Where a row repeats a page that states() has selected beforehand, the state ends on that
    // page without a visible move: row 0 changes only the show stack, from mediaWidget to
    // pictureWidget.
    void states_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("show");
        QTest::addColumn<QString>("searchingButtons");
        QTest::addColumn<QString>("searchingText");
        QTest::addColumn<QString>("resultText");
        // From the form's pages, so that every change shows.
        QTest::newRow("0") << 0 << "beforsearch"
                           << "pictureWidget"
                           << "YesNoButton"
                           << "descrip2"
                           << "descrip6";
        // In this table state 1 differs from state 0 only by the cancelButton page; their
        // different effect on the Search button is checked in searchStaysDisabledAfterStateZero().
        QTest::newRow("1") << 1 << "beforsearch"
                           << "pictureWidget"
                           << "cancelButton"
                           << "descrip2"
                           << "descrip6";
        QTest::newRow("2") << 2 << "searching"
                           << "pictureWidget"
                           << "cancelButton"
                           << "descrip3"
                           << "descrip6";
        QTest::newRow("3") << 3 << "searchcomplete"
                           << "mediaWidget"
                           << "YesNoButton"
                           << "descrip2"
                           << "descrip5";
        // States 3 and 4 share the result screen and differ in the result text alone: descrip5 for
        // 3, descrip6 for 4.
        QTest::newRow("4") << 4 << "searchcomplete"
                           << "mediaWidget"
                           << "YesNoButton"
                           << "descrip2"
                           << "descrip6";
        QTest::newRow("5") << 5 << "searching"
                           << "pictureWidget"
                           << "YesNoButton"
                           << "descrip2"
                           << "descrip6";
    }
    void states() {
        QFETCH(int, state);
        QFETCH(QString, control);
        QFETCH(QString, show);
        QFETCH(QString, searchingButtons);
        QFETCH(QString, searchingText);
        QFETCH(QString, resultText);
        // These starting pages belong to the expectations in states_data(): changing one changes
        // which rows can show a move. With descrip6 selected here, row 3 has to switch to
        // descrip5.
        view_->searchingStack->setCurrentWidget(view_->YesNoButton);
        view_->searchDescStacked->setCurrentWidget(view_->descrip2);
        view_->searchDescStacked_2->setCurrentWidget(view_->descrip6);
        view_->ShowStacked->setCurrentWidget(view_->mediaWidget);
        view_->SetSearchState(state);
        QCOMPARE(view_->ControlStacked->currentWidget()->objectName(), control);
        QCOMPARE(view_->ShowStacked->currentWidget()->objectName(), show);
        QCOMPARE(view_->searchingStack->currentWidget()->objectName(), searchingButtons);
        QCOMPARE(view_->searchDescStacked->currentWidget()->objectName(), searchingText);
        QCOMPARE(view_->searchDescStacked_2->currentWidget()->objectName(), resultText);
    }

    void statesOutsideTheTableChangeNothing() {
        // Values unlike those of a new view, so that a reset would show: had state 6 cleared the
        // bar, progress would read 0 instead of 40.
        view_->SetSearchDTVCount(4);
        view_->SetSearchRadioCount(2);
        view_->SetProgreeValue(40);
        view_->SetCurrentChannel(QStringLiteral("CH40"));
        view_->SetSearchState(5);
        const Look before = LookOf(*view_);
        // 6 and -1 lie directly outside the range 0 to 5, and 100 far outside. All three run on
        // the same view against the same snapshot, and the message names the state that failed.
        for (int state : {6, -1, 100}) {
            view_->SetSearchState(state);
            QVERIFY2(LookOf(*view_) == before, qPrintable(QString::number(state)));
        }
    }

    // Only states 0 and 1 set the Search button.
    void searchStaysDisabledAfterStateZero() {
        // The button is enabled on a new view, so the first check in the loop also proves that
        // state 0 disabled it.
        view_->SetSearchState(0);
        for (int state : {2, 3, 4, 5}) {
            view_->SetSearchState(state);
            QVERIFY(!view_->searchBt->isEnabled());
        }
        view_->SetSearchState(1);
        QVERIFY(view_->searchBt->isEnabled());
    }

    // Each button: the page it leaves the screen on and the one signal.
    void buttons_data() {
        // "from" is the state set before the click, and "emitted" follows the order of
        // SignalSpies::Counts(): {0, 0, 1, 0, 0, 0} means one CancelBtClickedSig and nothing else.
        QTest::addColumn<int>("from");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("searchingButtons");
        QTest::addColumn<QList<int>>("emitted");
        QTest::newRow("Cancel on the start page") << 1 << "exitBt"
                                                  << "beforsearch"
                                                  << "cancelButton" << QList<int>{1, 0, 0, 0, 0, 0};
        // State 3 shows searchcomplete, so this click has to bring the control stack back to
        // beforsearch. It emits the same signal as Cancel on the start page.
        QTest::newRow("Exit on the result page") << 3 << "exitBt_2"
                                                 << "beforsearch"
                                                 << "cancelButton" << QList<int>{1, 0, 0, 0, 0, 0};
        QTest::newRow("Search") << 1 << "searchBt"
                                << "searching"
                                << "cancelButton" << QList<int>{0, 1, 0, 0, 0, 0};
        QTest::newRow("Cancel while searching") << 2 << "cancelBt"
                                                << "searching"
                                                << "YesNoButton" << QList<int>{0, 0, 1, 0, 0, 0};
        // Yes and No change neither stack: the screen stays on the page of state 5 and only
        // reports the answer.
        QTest::newRow("Yes") << 5 << "YesBt"
                             << "searching"
                             << "YesNoButton" << QList<int>{0, 0, 0, 0, 1, 0};
        QTest::newRow("No") << 5 << "NoBt"
                            << "searching"
                            << "YesNoButton" << QList<int>{0, 0, 0, 0, 0, 1};
        QTest::newRow("Scan Again") << 3 << "scanAgainBt"
                                    << "searchcomplete"
                                    << "cancelButton" << QList<int>{0, 0, 0, 1, 0, 0};
    }
    void buttons() {
        QFETCH(int, from);
        QFETCH(QString, button);
        QFETCH(QString, control);
        QFETCH(QString, searchingButtons);
        QFETCH(QList<int>, emitted);
        view_->SetSearchState(from);
        // Created after SetSearchState(), so that only signals caused by the click are counted.
        SignalSpies spies(view_.get());
        // The row's text must be the objectName of a QPushButton, since findChild() returns null
        // for an unknown name. click() emits before it returns, so no event loop is needed, and it
        // works on a page that is not showing, but does nothing on a disabled button.
        view_->findChild<QPushButton *>(button)->click();
        QCOMPARE(spies.Counts(), emitted);
        QCOMPARE(view_->ControlStacked->currentWidget()->objectName(), control);
        QCOMPARE(view_->searchingStack->currentWidget()->objectName(), searchingButtons);
    }

    // The main window's slot runs inside the emit: the page has changed
    // already.
    void slotsSeeTheNewPage() {
        // Both strings are filled only inside the lambdas, so the comparisons also fail if a
        // signal is not emitted. The lambdas refer to these locals, so neither signal may fire
        // after this function returns; cleanup() then destroys the view.
        QString seenOnSearch;
        QString seenOnCancel;
        connect(view_.get(), &AutoSearchView::SearchBtClickedSig, [&] {
            seenOnSearch = view_->ControlStacked->currentWidget()->objectName() + "/" +
                           view_->searchDescStacked->currentWidget()->objectName();
        });
        connect(view_.get(), &AutoSearchView::CancelBtClickedSig, [&] {
            seenOnCancel = view_->searchingStack->currentWidget()->objectName() + "/" +
                           view_->searchDescStacked->currentWidget()->objectName();
        });
        view_->searchBt->click();
        QCOMPARE(seenOnSearch, QStringLiteral("searching/descrip3"));
        // Builds on the Search click above, which left the text on descrip3: descrip2 is therefore
        // a change made by Cancel.
        view_->cancelBt->click();
        QCOMPARE(seenOnCancel, QStringLiteral("YesNoButton/descrip2"));
    }

    void progress() {
        view_->SetSearchState(2);
        view_->SetSearchDTVCount(2);
        view_->SetSearchRadioCount(0);
        view_->SetProgreeValue(37);
        view_->SetCurrentChannel(QStringLiteral("CH36"));
        QCOMPARE(view_->progressBar->value(), 37);
        QCOMPARE(view_->progressValue->text(), QStringLiteral("37%"));
        QCOMPARE(view_->currChannel->text(), QStringLiteral("CH36"));
        // One call sets the TV count on both the search page and the result page.
        QCOMPARE(view_->DTVChannelNumber->text(), QStringLiteral("2"));
        QCOMPARE(view_->DTVChannelNumber_2->text(), QStringLiteral("2"));
        view_->SetProgreeValue(100);
        QCOMPARE(view_->progressValue->text(), QStringLiteral("100%"));
        QCOMPARE(view_->progressBar->value(), 100);
        // A TV count of 0 is written as "0", whereas SetSearchRadioCount(0) writes a blank.
        view_->SetSearchDTVCount(0);
        QCOMPARE(view_->DTVChannelNumber->text(), QStringLiteral("0"));
    }

    // State 1 resets the bar and the channel but keeps the percent text and
    // the TV counts of the last search.
    void stateOneAfterASearch() {
        view_->SearchBtClicked();
        view_->SetSearchDTVCount(5);
        view_->SetProgreeValue(60);
        view_->SetCurrentChannel(QStringLiteral("CH50"));
        view_->SetSearchState(1);
        // SetProgreeValue(60) had set bar and text together; state 1 takes only the bar back, so
        // they read 0 and "60%" until the next progress value.
        QCOMPARE(view_->progressBar->value(), 0);
        QVERIFY(view_->currChannel->text().isEmpty());
        QCOMPARE(view_->progressValue->text(), QStringLiteral("60%"));
        QCOMPARE(view_->DTVChannelNumber->text(), QStringLiteral("5"));
        QCOMPARE(view_->DTVChannelNumber_2->text(), QStringLiteral("5"));
    }

    // Follows the radio line through one sequence on a single view, where each step starts from
    // what the last one left: a first 0 keeps it hidden, 3 shows it on both pages, and a later 0
    // blanks the numbers.
    void radioLine() {
        const QList<bool> allShown{false, false, false, false};
        view_->SetSearchState(2);
        view_->SetSearchRadioCount(0);
        QCOMPARE(LookOf(*view_).radioHidden, (QList<bool>{true, true, true, true}));
        QCOMPARE(view_->RadioChannelNumber->text(), QStringLiteral(" "));
        view_->SetSearchRadioCount(3);
        QCOMPARE(LookOf(*view_).radioHidden, allShown);
        QCOMPARE(view_->RadioChannelNumber->text(), QStringLiteral("3"));
        QCOMPARE(view_->RadioChannelNumber_2->text(), QStringLiteral("3"));
        // A count of 0 blanks both numbers and hides nothing.
        view_->SetSearchRadioCount(0);
        QCOMPARE(LookOf(*view_).radioHidden, allShown);
        QCOMPARE(view_->RadioChannelNumber->text(), QStringLiteral(" "));
        QCOMPARE(view_->RadioChannelNumber_2->text(), QStringLiteral(" "));
        // Puts a number back on both pages, so that the blanks checked after state 1 come from
        // that state and not from the count of 0 before.
        view_->SetSearchRadioCount(3);
        // State 1 hides the result page's line only: the next search shows
        // "Radio Channel:" with a blank count.
        view_->SetSearchState(1);
        QCOMPARE(LookOf(*view_).radioHidden, (QList<bool>{false, false, true, true}));
        QCOMPARE(view_->RadioChannelNumber->text(), QStringLiteral(" "));
        QCOMPARE(view_->RadioChannelNumber_2->text(), QStringLiteral(" "));
    }

private:
    // Declared before view_, so that implicit destruction, which runs in reverse order, would also
    // drop the view first.
    std::unique_ptr<tavello::test::StatusLayerFixture> fixture_;
    std::unique_ptr<AutoSearchView> view_;
};

TAVELLO_SHELL_TEST_MAIN(AutoSearchViewTest)
#include "auto_search_view_test.moc"
