// The manual search screen driven as a user and the main window drive it:
// the frequency and bandwidth texts, the two boxes that keep each other in
// step (typing with the keyboard, picks through the boxes' lists), the
// services of the main window (GetFrequency, ChannelNameOfFrequency,
// SetComboBoxIndex, EmitCurrentFrequency), the states, the radio line, the
// animation file and the stored channel.
#include "scan/manual_frequency_text.h"
#include "scan/manual_search_view.h"

#include "settings.h"
#include "shell_test_main.h"
#include "status_screens_fixture.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMovie>
#include <QPointer>
#include <QProgressBar>
#include <QSignalSpy>

#include <memory>

namespace {

// What FrequencyChanged carried, one "frequency/bandwidth" text per signal.
QStringList Sent(const QSignalSpy &spy) {
    // Values are taken as text in signal order, so a test can compare the whole history at once:
    // 474000 with bandwidth 8 becomes "474000/8". A missing, extra or reordered signal then fails
    // the comparison, which a mere count would not show.
    QStringList sent;
    for (const QList<QVariant> &arguments : spy) {
        sent << arguments.at(0).toString() + "/" + arguments.at(1).toString();
    }
    return sent;
}

// Types into an editable box over its whole text, as a user does: the
// screen shown and active, the box holding the focus, its text selected,
// then one key press and release per character. Only a box with the focus
// completes what is typed; false when the box did not get the focus.
bool TypeInto(QComboBox *box, const QString &text) {
    // The box may be a child of the screen, and activation is a property of the top-level window,
    // so that is what gets shown and activated.
    QWidget *window = box->window();
    window->show();
    window->activateWindow();
    // Keyboard focus is only granted inside the active window, so this wait has to come before
    // setFocus.
    if (!QTest::qWaitForWindowActive(window)) {
        return false;
    }
    box->setFocus(Qt::MouseFocusReason);
    if (!QTest::qWaitFor([box] { return box->lineEdit()->hasFocus(); })) {
        return false;
    }
    // With the whole text selected, the first character replaces the old text instead of being
    // inserted into "554MHZ".
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    return true;
}

// Picks an item through the box's drop-down list, with the mouse.
bool Pick(QComboBox *box, const QString &text) {
    // findText returns -1 for a text that is not in the list, and Pick then fails before it opens
    // a popup that nothing would close.
    const int row = box->findText(text);
    if (row < 0) {
        return false;
    }
    box->showPopup();
    QAbstractItemView *list = box->view();
    // The rows have no dependable geometry until the popup is on screen, so the position is worked
    // out only after this wait.
    if (!QTest::qWaitForWindowExposed(list->window())) {
        return false;
    }
    const QModelIndex index = list->model()->index(row, 0);
    // Scrolling must come before visualRect: a row far down the list, such as 690MHZ at row 27,
    // can lie outside the viewport, and a click at its position would then miss it.
    list->scrollTo(index);
    const QPoint centre = list->visualRect(index).center();
    // A press and release on the row chooses it and closes the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    // The closed list alone does not prove the choice, because a popup can close without one; the
    // box's text is compared as well.
    return QTest::qWaitFor([list] { return !list->isVisible(); }, 2000) &&
           box->currentText() == text;
}

// The values a widget was painted with, one per paint event.
class PaintedValues : public QObject {
public:
    // The filter sees events sent to the bar from here on, so earlier paints are not recorded. The
    // bar is not owned and has to outlive the reads of its value.
    explicit PaintedValues(QProgressBar *bar) : bar_(bar) { bar_->installEventFilter(this); }
    QList<int> values;

protected:
    // The value is read before the bar handles the event, so it is the one about to be drawn.
    // Returning false passes the event on; returning true would swallow the paint.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == bar_ && event->type() == QEvent::Paint) {
            values << bar_->value();
        }
        return false;
    }

private:
    QProgressBar *bar_;
};

// A message handler is a plain function without an object to hold state, so the count lives at
// namespace scope. A test that uses it sets it to 0 first.
int g_warnings = 0;
// Holds what qInstallMessageHandler returned. CountWarnings calls it without a check, so it must
// be set whenever CountWarnings is the installed handler.
QtMessageHandler g_previous = nullptr;

// Counts warnings, critical and fatal messages, but not debug or info ones. Each message is still
// handed to the previous handler, so the test log keeps its usual output.
void CountWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ++g_warnings;
    }
    g_previous(type, context, message);
}

} // namespace

// Qt Test runs init before and cleanup after each test function, and for a function with a _data
// table around each row. Each row therefore starts from a new screen at channel 21, 474MHZ and
// 8MHZ, and no row depends on what another one typed or picked.
class ManualSearchViewTest : public QObject {
    Q_OBJECT

private slots:
    // The fixture comes first because the screen relies on what it sets up: the settings store is
    // used by the screen's destructor, and the animation is found only with a suitable application
    // directory, as animationFileMissing shows.
    void init() {
        fixture_ = std::make_unique<tavello::test::StatusLayerFixture>();
        view_ = new ManualSearchView();
    }
    // The screen deletes itself after close, through the event loop, so QTRY_VERIFY keeps events
    // running until the guarded pointer turns null. Only then may the fixture go, since the
    // destructor still stores the channel. A test that already closed the screen leaves view_ null
    // and skips this part.
    void cleanup() {
        if (view_ != nullptr) {
            view_->close();
            QTRY_VERIFY(view_.isNull());
        }
        fixture_.reset();
    }

    // The rows pin one rule for all three helpers: only a text that ends in "MHZ" counts as
    // carrying the unit. The kilohertz form then drops the unit and appends "000", the bandwidth
    // form just drops it, and the display form appends "MHZ" where the ending is absent.
    void frequencyTexts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kilohertz");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("bandwidth");
        QTest::newRow("listed") << "474MHZ"
                                << "474000"
                                << "474MHZ"
                                << "474";
        QTest::newRow("typed") << "474"
                               << "474000"
                               << "474MHZ"
                               << "474";
        QTest::newRow("bandwidth") << "8MHZ"
                                   << "8000"
                                   << "8MHZ"
                                   << "8";
        // When the text ends in the unit, each occurrence is removed and not just the last:
        // "4MHZ7MHZ" gives "47", and so "47000".
        QTest::newRow("unit twice") << "4MHZ7MHZ"
                                    << "47000"
                                    << "4MHZ7MHZ"
                                    << "47";
        // Without the unit at the end nothing is removed, so the inner "MHZ" survives into the
        // kilohertz text "4MHZ7000".
        QTest::newRow("unit inside") << "4MHZ7"
                                     << "4MHZ7000"
                                     << "4MHZ7MHZ"
                                     << "4MHZ7";
        // The unit is matched with case, so "mhz" is treated as part of the value and the display
        // form gains a second unit.
        QTest::newRow("lower case") << "474mhz"
                                    << "474mhz000"
                                    << "474mhzMHZ"
                                    << "474mhz";
        // The helpers do not validate. An empty text gives "000" and "MHZ", so refusing such input
        // is up to the code that sends or reads the frequency.
        QTest::newRow("empty") << ""
                               << "000"
                               << "MHZ"
                               << "";
    }
    void frequencyTexts() {
        QFETCH(QString, text);
        QFETCH(QString, kilohertz);
        QFETCH(QString, display);
        QFETCH(QString, bandwidth);
        QCOMPARE(FrequencyKilohertzText(text), kilohertz);
        QCOMPARE(FrequencyDisplayForm(text), display);
        QCOMPARE(BandwidthText(text), bandwidth);
    }

    // Builds a second screen beside view_ and spies on both, to show that setting up the boxes
    // sends nothing from either one. The other screen is held by QPointer because it deletes
    // itself on close.
    void construction() {
        QSignalSpy sent(view_, &ManualSearchView::FrequencyChanged);
        QPointer<ManualSearchView> other = new ManualSearchView();
        QSignalSpy sentByOther(other.data(), &ManualSearchView::FrequencyChanged);
        for (QComboBox *box : {other->ChannelComboBox, other->FrequencyComboBox}) {
            QCOMPARE(box->count(), ManualSearchView::kChannelCount);
            QCOMPARE(box->currentIndex(), 0);
            // Typed text must not become a list item: a row number stands for a channel, and an
            // inserted row would shift the ones after it.
            QCOMPARE(box->insertPolicy(), QComboBox::NoInsert);
        }
        QCOMPARE(other->ChannelComboBox->itemText(0), QStringLiteral("21"));
        QCOMPARE(other->ChannelComboBox->itemText(48), QStringLiteral("69"));
        QCOMPARE(other->FrequencyComboBox->itemText(0), QStringLiteral("474MHZ"));
        // Rows map to channel 21 + row and frequency 474 + 8 * row MHz. Row 15 is channel 36 at
        // 474 + 120 = 594, and the last row, 48, is channel 69 at 474 + 384 = 858.
        QCOMPARE(other->FrequencyComboBox->itemText(15), QStringLiteral("594MHZ"));
        QCOMPARE(other->FrequencyComboBox->itemText(48), QStringLiteral("858MHZ"));
        QCOMPARE(other->BandwidthLineEdit->text(), QStringLiteral("8MHZ"));
        QCOMPARE(other->SearchStateView->currentWidget(), other->BlankPage);
        QCOMPARE(other->SearchButtonStae->currentWidget(), other->StartSearchPage);
        QVERIFY(other->StartSearchBt->isEnabled());
        // isHidden reports whether the widget itself was hidden. isVisible would be false for all
        // children here, since this screen is never shown.
        QVERIFY(other->RadioChannelLabel->isHidden());
        QVERIFY(other->ServicesFoundLabel2->isHidden());
        // The empty radio count is a single space, not an empty string; later comparisons depend
        // on that.
        QCOMPARE(other->RadioChannelNumber->text(), QStringLiteral(" "));
        QCOMPARE(other->windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint),
                 Qt::Dialog | Qt::FramelessWindowHint);
        QVERIFY(other->testAttribute(Qt::WA_DeleteOnClose));
        QCOMPARE(sentByOther.count(), 0);
        QCOMPARE(sent.count(), 0);
        other->close();
        QTRY_VERIFY(other.isNull());
    }

    // Labels and buttons share no base class with a text() method, so the texts are read through
    // the "text" property, which both have. Trailing spaces, as in "services found " and "Quality
    // ", are part of what is compared.
    void texts() {
        QCOMPARE(view_->windowTitle(), QStringLiteral("ManualSearchView"));
        const QList<QPair<QWidget *, QString>> expected = {
            {view_->TitleLabel, "Manual Channel Search"},
            {view_->ChannelLbel, "Channel"},
            {view_->FrequencyLabel, "Frequency"},
            {view_->BandwidthLabel, "Bandwidth"},
            {view_->SearchingLabel, "SEARCHING"},
            {view_->signalGifView, ""},
            {view_->blankLabel, ""},
            {view_->DTVChannelLabel, "DTV Channel:"},
            {view_->ServicesFoundLabel1, "services found "},
            {view_->RadioChannelLabel, "Radio Channel:"},
            {view_->ServicesFoundLabel2, "services found "},
            {view_->StrengthLabel, "Strength"},
            {view_->QualityLabel, "Quality "},
            {view_->StartSearchBt, "Search"},
            {view_->CancelSearchBt, "Cancel"},
            {view_->ExitButton, "Exit"}};
        for (const auto &[widget, text] : expected) {
            QCOMPARE(widget->property("text").toString(), text);
        }
    }

    // Keystrokes in the frequency box, starting from channel 31 (554MHZ):
    // a frequency is sent at three digits of MHz only.
    void typingAFrequency_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("channel");
        QTest::newRow("474") << "474" << QStringList{"474000/8"} << "21";
        // "100" is sent as soon as the third digit arrives; the fourth makes "1000", which is
        // refused. The one signal therefore carries 100000, and the channel box is empty because
        // 100 MHz belongs to no channel.
        QTest::newRow("1000") << "1000" << QStringList{"100000/8"} << "";
        // 866 is 474 + 8 * 49, one step past the last row. The list does not limit what may be
        // sent, so it goes out, but with no channel to show.
        QTest::newRow("866") << "866" << QStringList{"866000/8"} << "";
        // 506 is 474 + 8 * 4, so row 4 is matched and the channel box follows to 25.
        QTest::newRow("506") << "506" << QStringList{"506000/8"} << "25";
    }
    void typingAFrequency() {
        QFETCH(QString, typed);
        QFETCH(QStringList, sent);
        QFETCH(QString, channel);
        // Starting at row 10 makes 474 a real change; from the default row 0 the typed value would
        // equal the one already shown.
        view_->SetComboBoxIndex(10);
        QSignalSpy spy(view_, &ManualSearchView::FrequencyChanged);
        QVERIFY(TypeInto(view_->FrequencyComboBox, typed));
        QCOMPARE(Sent(spy), sent);
        QCOMPARE(view_->ChannelComboBox->currentText(), channel);
    }

    void typingAChannel_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("frequency");
        // The lone "2" sends nothing. "25" is row 4, so 474 + 8 * 4 = 506 goes out with the
        // bandwidth in the field.
        QTest::newRow("25") << "25" << QStringList{"506000/8"} << "506MHZ";
        // The list ends at 69, so neither "7" nor "70" names a channel: nothing is sent and the
        // frequency box keeps its starting 474MHZ.
        QTest::newRow("70") << "70" << QStringList{} << "474MHZ";
    }
    void typingAChannel() {
        QFETCH(QString, typed);
        QFETCH(QStringList, sent);
        QFETCH(QString, frequency);
        QSignalSpy spy(view_, &ManualSearchView::FrequencyChanged);
        QVERIFY(TypeInto(view_->ChannelComboBox, typed));
        QCOMPARE(Sent(spy), sent);
        QCOMPARE(view_->FrequencyComboBox->currentText(), frequency);
    }

    void picks() {
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_));
        // Moves off row 0 so that picking channel 21 below is a change of row.
        view_->SetComboBoxIndex(5);
        view_->BandwidthLineEdit->setText(QStringLiteral("7MHZ"));
        QSignalSpy spy(view_, &ManualSearchView::FrequencyChanged);
        // The bandwidth read before the channel box moves goes out; the
        // pick then writes the channel's own bandwidth.
        QVERIFY(Pick(view_->ChannelComboBox, QStringLiteral("21")));
        QCOMPARE(view_->BandwidthLineEdit->text(), QStringLiteral("8MHZ"));
        // Moving away and back shows that the written 8MHZ is what later picks send: 474000 goes
        // out with 7 the first time and with 8 the second.
        QVERIFY(Pick(view_->ChannelComboBox, QStringLiteral("22")));
        QVERIFY(Pick(view_->ChannelComboBox, QStringLiteral("21")));
        QCOMPARE(Sent(spy), (QStringList{"474000/7", "482000/8", "474000/8"}));
        QCOMPARE(view_->FrequencyComboBox->currentText(), QStringLiteral("474MHZ"));
        spy.clear();
        QVERIFY(Pick(view_->FrequencyComboBox, QStringLiteral("690MHZ")));
        // The second pick leaves the row as it is, so only one signal is expected. 690 is 474 + 8
        // * 27, hence channel 21 + 27 = 48.
        QVERIFY(Pick(view_->FrequencyComboBox, QStringLiteral("690MHZ")));
        QCOMPARE(Sent(spy), (QStringList{"690000/8"}));
        QCOMPARE(view_->ChannelComboBox->currentText(), QStringLiteral("48"));
    }

    // Each keystroke in the bandwidth field sends what it makes when that
    // is a bandwidth; the unit is matched with case.
    void bandwidthKeystrokes() {
        // Row 15 gives the 594 MHz seen in the expected signals.
        view_->SetComboBoxIndex(15);
        QSignalSpy spy(view_, &ManualSearchView::FrequencyChanged);
        view_->BandwidthLineEdit->clear();
        // "7" alone is a bandwidth and is sent; "7M" and "7MH" are not, so three keystrokes make
        // one signal.
        QTest::keyClicks(view_->BandwidthLineEdit, QStringLiteral("7MH"));
        QCOMPARE(Sent(spy), (QStringList{"594000/7"}));
        // The finished "7MHZ" reads as 7 again and is sent again, although the value has not
        // changed.
        QTest::keyClicks(view_->BandwidthLineEdit, QStringLiteral("Z"));
        QCOMPARE(Sent(spy), (QStringList{"594000/7", "594000/7"}));
        view_->BandwidthLineEdit->setText(QStringLiteral("7MH"));
        // "7MHz" does not end in the upper-case unit, so nothing is stripped and what remains is
        // no number.
        QTest::keyClicks(view_->BandwidthLineEdit, QStringLiteral("z"));
        QCOMPARE(spy.count(), 2);
        // Programmatic changes send nothing.
        view_->BandwidthLineEdit->setText(QStringLiteral("6MHZ"));
        QCOMPARE(spy.count(), 2);
    }

    // What a user types that names no frequency of three digits of MHz, or
    // no bandwidth of a terrestrial channel, is not sent and leaves Search
    // disabled until a value is sent again (the main window then enables
    // it, as it does here). Starting from channel 31 (554MHZ).
    void refusedValues_data() {
        QTest::addColumn<bool>("bandwidthField");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("searchable");
        QTest::newRow("frequency abc") << false << "abc" << QStringList{} << false;
        QTest::newRow("frequency 050") << false << "050" << QStringList{} << false;
        // Sent once at "100", which enables Search, then the fourth digit is refused and disables
        // it again. A signal having gone out does not mean that the final text is searchable.
        QTest::newRow("frequency 1000") << false << "1000" << QStringList{"100000/8"} << false;
        QTest::newRow("frequency 500") << false << "500" << QStringList{"500000/8"} << true;
        // Already the first digit is refused: 2 is no terrestrial bandwidth, and neither are 26
        // and 264, so no keystroke sends.
        QTest::newRow("bandwidth 264") << true << "264" << QStringList{} << false;
        QTest::newRow("bandwidth x") << true << "x" << QStringList{} << false;
        QTest::newRow("bandwidth 0") << true << "0" << QStringList{} << false;
        // "1" is refused and disables Search; "10" is accepted, and the signal brings Search back.
        QTest::newRow("bandwidth 10") << true << "10" << QStringList{"554000/10"} << true;
        // Sent at "7" and again at "7MHZ". The two texts in between are refused, so it is the last
        // keystroke that leaves Search enabled.
        QTest::newRow("bandwidth 7MHZ")
            << true << "7MHZ" << QStringList{"554000/7", "554000/7"} << true;
    }
    void refusedValues() {
        QFETCH(bool, bandwidthField);
        QFETCH(QString, typed);
        QFETCH(QStringList, sent);
        QFETCH(bool, searchable);
        view_->SetComboBoxIndex(10);
        // Stands in for the main window, which answers a sent frequency with state 1, the state
        // that enables Search. The connection ends with the screen, so the next row starts without
        // it.
        connect(view_, &ManualSearchView::FrequencyChanged, view_,
                [this] { view_->SetSearchState(1); });
        QSignalSpy spy(view_, &ManualSearchView::FrequencyChanged);
        if (bandwidthField) {
            view_->BandwidthLineEdit->clear();
            QTest::keyClicks(view_->BandwidthLineEdit, typed);
        } else {
            QVERIFY(TypeInto(view_->FrequencyComboBox, typed));
        }
        QCOMPARE(Sent(spy), sent);
        QCOMPARE(view_->StartSearchBt->isEnabled(), searchable);
    }

    // A channel picked while the bandwidth field holds no bandwidth is sent
    // with the channel's own.
    void pickAfterARefusedBandwidth() {
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_));
        QSignalSpy spy(view_, &ManualSearchView::FrequencyChanged);
        view_->BandwidthLineEdit->clear();
        QTest::keyClicks(view_->BandwidthLineEdit, QStringLiteral("264"));
        // Confirms that the field really was refused before the pick; otherwise the 8 sent below
        // could not be told from an ordinary pick.
        QVERIFY(!view_->StartSearchBt->isEnabled());
        QVERIFY(Pick(view_->ChannelComboBox, QStringLiteral("22")));
        QCOMPARE(Sent(spy), (QStringList{"482000/8"}));
        QCOMPARE(view_->BandwidthLineEdit->text(), QStringLiteral("8MHZ"));
    }

    // A click into a field selects what it shows, so that typing replaces
    // it: 36 typed into the channel box shows channel 36, not 2136.
    void typingAfterAClickReplaces_data() {
        // The field is a number, not a pointer, because Qt Test fills the table before init has
        // made the screen. 0 is the channel box, 1 the frequency box and 2 the bandwidth field, in
        // the order of the list in the test.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("frequency");
        QTest::newRow("channel") << 0 << "36" << QStringList{"594000/8"} << "36"
                                 << "594MHZ";
        QTest::newRow("frequency") << 1 << "506" << QStringList{"506000/8"} << "25"
                                   << "506MHZ";
        QTest::newRow("bandwidth") << 2 << "7" << QStringList{"474000/7"} << "21"
                                   << "474MHZ";
    }
    void typingAfterAClickReplaces() {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QStringList, sent);
        QFETCH(QString, channel);
        QFETCH(QString, frequency);
        view_->show();
        view_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(view_));
        QLineEdit *edit =
            QList<QLineEdit *>{view_->ChannelComboBox->lineEdit(),
                               view_->FrequencyComboBox->lineEdit(), view_->BandwidthLineEdit}
                .at(field);
        QSignalSpy spy(view_, &ManualSearchView::FrequencyChanged);
        // The click lands 4 pixels from the right edge, where it would normally just place the
        // cursor at the end of a short text.
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, 8));
        QTRY_VERIFY(edit->hasFocus());
        // Polls instead of comparing at once, so the selection may also be made after the click
        // itself has been handled. Typing before it is there would append to the old text.
        QTRY_COMPARE(edit->selectedText(), edit->text());
        QTest::keyClicks(edit, typed);
        QCOMPARE(Sent(spy), sent);
        QCOMPARE(view_->ChannelComboBox->currentText(), channel);
        QCOMPARE(view_->FrequencyComboBox->currentText(), frequency);
    }

    void getFrequency_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("frequency");
        QTest::newRow("listed") << "474MHZ" << 474000u;
        QTest::newRow("typed") << "500" << 500000u;
        // A text that is no number is reported as 0, which callers have to read as "no frequency".
        QTest::newRow("letters") << "abc" << 0u;
        QTest::newRow("empty") << "" << 0u;
    }
    void getFrequency() {
        QFETCH(QString, text);
        QFETCH(uint, frequency);
        // Sets the text without keystrokes, so GetFrequency is tested on what the box shows, apart
        // from the checks made while typing.
        view_->FrequencyComboBox->setEditText(text);
        // The starting value differs from all expected results, so a result of 0 proves that the
        // call wrote to its argument even when the text could not be read.
        unsigned int got = 12345;
        view_->GetFrequency(got);
        QCOMPARE(got, frequency);
    }

    void channelNameOfFrequency_data() {
        QTest::addColumn<QString>("frequency");
        QTest::addColumn<QString>("name");
        QTest::newRow("474000") << "474000"
                                << "CH21";
        // The name follows from the 8000 kHz raster: (570000 - 474000) / 8000 = 12, and 21 + 12 =
        // 33.
        QTest::newRow("570000") << "570000"
                                << "CH33";
        QTest::newRow("858000") << "858000"
                                << "CH69";
        QTest::newRow("0") << "0"
                           << "";
        QTest::newRow("12") << "12"
                            << "";
        QTest::newRow("empty") << ""
                               << "";
        // 866000 is one step above the last channel and 466000, below, one step under the first.
        // Both fall on the raster, so an empty name shows that the ends of the list are checked as
        // well.
        QTest::newRow("866000") << "866000"
                                << "";
        QTest::newRow("466000") << "466000"
                                << "";
    }
    void channelNameOfFrequency() {
        QFETCH(QString, frequency);
        QFETCH(QString, name);
        QCOMPARE(view_->ChannelNameOfFrequency(frequency), name);
    }

    void setComboBoxIndex() {
        QSignalSpy spy(view_, &ManualSearchView::FrequencyChanged);
        QSignalSpy indexes(view_, qOverload<int>(&ManualSearchView::ChannelComboBoxIndexChanged));
        // A bandwidth other than the channel's own 8MHZ shows that SetComboBoxIndex leaves the
        // field alone, unlike a pick through the list, which rewrites it.
        view_->BandwidthLineEdit->setText(QStringLiteral("7MHZ"));
        view_->SetComboBoxIndex(10);
        QCOMPARE(view_->ChannelComboBox->currentText(), QStringLiteral("31"));
        QCOMPARE(view_->FrequencyComboBox->currentText(), QStringLiteral("554MHZ"));
        QCOMPARE(view_->BandwidthLineEdit->text(), QStringLiteral("7MHZ"));
        // The main window uses this call to restore a channel, so neither signal may go out:
        // moving the boxes from code must not look like a choice by the user.
        QCOMPARE(spy.count(), 0);
        QCOMPARE(indexes.count(), 0);
        // The boxes are connected again afterwards.
        QVERIFY(TypeInto(view_->ChannelComboBox, QStringLiteral("36")));
        QCOMPARE(Sent(spy), (QStringList{"594000/7"}));
    }

    void storedIndexOutsideTheBand() {
        QSignalSpy spy(view_, &ManualSearchView::FrequencyChanged);
        // The last row is 48, so 60 selects nothing in either box, and both texts become empty
        // instead of keeping the previous channel.
        view_->SetComboBoxIndex(60);
        QCOMPARE(view_->ChannelComboBox->currentIndex(), -1);
        QCOMPARE(view_->FrequencyComboBox->currentIndex(), -1);
        QVERIFY(view_->ChannelComboBox->currentText().isEmpty());
        QVERIFY(view_->FrequencyComboBox->currentText().isEmpty());
        // With no frequency to read, the call sends nothing at all, not a frequency of 0.
        view_->EmitCurrentFrequency();
        QCOMPARE(spy.count(), 0);
        unsigned int frequency = 1;
        view_->GetFrequency(frequency);
        QCOMPARE(frequency, 0u);
    }

    // Each call sends the frequency again, unchanged or not.
    void emitCurrentFrequency() {
        view_->SetComboBoxIndex(15);
        QSignalSpy spy(view_, &ManualSearchView::FrequencyChanged);
        view_->EmitCurrentFrequency();
        view_->EmitCurrentFrequency();
        QCOMPARE(Sent(spy), (QStringList{"594000/8", "594000/8"}));
        // A typed frequency off the band is sent again as it stands.
        QVERIFY(TypeInto(view_->FrequencyComboBox, QStringLiteral("500")));
        view_->EmitCurrentFrequency();
        // The first two signals are the 594000 ones checked above. Of the remaining two, one comes
        // from typing "500" and one from the call. 500 lies between 498 and 506, so no row matches
        // it and the typed text itself must be the source.
        QCOMPARE(Sent(spy).mid(2), (QStringList{"500000/8", "500000/8"}));
    }

    void states_data() {
        // The columns tell apart what a state sets and what it leaves alone. State 0 clears the
        // bars and shows the blank page, but leaves Search disabled, the animation running and the
        // radio line shown, just as the setup made them.
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("searchEnabled");
        QTest::addColumn<bool>("barsZero");
        QTest::addColumn<QString>("statePage");
        QTest::addColumn<QString>("buttonPage");
        QTest::addColumn<bool>("animating");
        QTest::addColumn<bool>("radioHidden");
        // From state 2 with Search disabled, bars 60/50 and the radio line
        // shown.
        QTest::newRow("0") << 0 << false << true << "BlankPage"
                           << "StartSearchPage" << true << false;
        // The only row that enables Search and hides the radio line; it also clears the bars and
        // stops the animation.
        QTest::newRow("1") << 1 << true << true << "BlankPage"
                           << "StartSearchPage" << false << true;
        // Search stays disabled here because the setup disabled it, not because state 2 does so;
        // the bars keep 60 and 50.
        QTest::newRow("2") << 2 << false << false << "SearchingPage"
                           << "CancelSearchPage" << true << false;
        // Shows the results with the last signal values still in the bars, and stops the
        // animation.
        QTest::newRow("3") << 3 << false << false << "SearchResultPage"
                           << "StartSearchPage" << false << false;
        // Differs from state 0 only in that the animation is stopped.
        QTest::newRow("5") << 5 << false << true << "BlankPage"
                           << "StartSearchPage" << false << false;
    }
    void states() {
        QFETCH(int, state);
        QFETCH(bool, searchEnabled);
        QFETCH(bool, barsZero);
        QFETCH(QString, statePage);
        QFETCH(QString, buttonPage);
        QFETCH(bool, animating);
        QFETCH(bool, radioHidden);
        // State 2 comes first to get the animation running and the search pages up; the values
        // after it differ from the defaults, so that a state which resets something can be told
        // from one that leaves it.
        view_->SetSearchState(2);
        view_->StartSearchBt->setEnabled(false);
        view_->SetSearchRadioCount(2);
        view_->SetStrengthValue(60);
        view_->SetQualityValue(50);
        view_->SetSearchState(state);
        QCOMPARE(view_->StartSearchBt->isEnabled(), searchEnabled);
        QCOMPARE(view_->StrengtPprogressBar->value(), barsZero ? 0 : 60);
        QCOMPARE(view_->QualityProgressBar->value(), barsZero ? 0 : 50);
        // Pages are compared by object name because the table is filled before the screen and its
        // pages exist.
        QCOMPARE(view_->SearchStateView->currentWidget()->objectName(), statePage);
        QCOMPARE(view_->SearchButtonStae->currentWidget()->objectName(), buttonPage);
        QCOMPARE(view_->signalGifView->movie()->state() == QMovie::Running, animating);
        QCOMPARE(view_->RadioChannelLabel->isHidden(), radioHidden);
        QCOMPARE(view_->ServicesFoundLabel2->isHidden(), radioHidden);
        QCOMPARE(view_->RadioChannelNumber->text(), QString::fromLatin1(radioHidden ? " " : "2"));
    }

    // A lock clears the bars, then its status sets them: the bars paint with
    // the window's next paint, not at once, so the status is not held up
    // by a paint of the cleared bars; they end painted with its values.
    void barsPaintWithTheWindowsNextPaint() {
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_));
        view_->SetStrengthValue(60);
        // Handles the paint still due for 60 before the recorders are installed, so they start
        // with nothing pending from the setup.
        QCoreApplication::processEvents();
        PaintedValues strength(view_->StrengtPprogressBar);
        PaintedValues quality(view_->QualityProgressBar);
        view_->SetSearchState(1);
        view_->SetStrengthValue(80);
        view_->SetQualityValue(70);
        // No events have been processed since the state change, so a recorded value here could
        // only come from an immediate repaint.
        QVERIFY(strength.values.isEmpty());
        QVERIFY(quality.values.isEmpty());
        QTRY_VERIFY(!strength.values.isEmpty() && !quality.values.isEmpty());
        QCoreApplication::processEvents();
        // Exactly one paint, with the final value. A list of 0 and 80 would mean that the cleared
        // bar had been drawn in between.
        QCOMPARE(strength.values, QList<int>{80});
        QCOMPARE(quality.values, QList<int>{70});
        // A bar left with updates disabled would not paint later values, so both must accept
        // updates once the change is over.
        QVERIFY(view_->StrengtPprogressBar->updatesEnabled());
        QVERIFY(view_->QualityProgressBar->updatesEnabled());
    }

    void statesOutsideTheTableChangeNothing() {
        // Brings up the searching page, the cancel button and the running animation, so that a
        // wrong reset to any other state would show.
        view_->SearchBtClicked();
        view_->SetStrengthValue(60);
        view_->SetQualityValue(50);
        view_->SetSearchRadioCount(2);
        view_->StartSearchBt->setEnabled(false);
        // 4 lies in the gap between states 3 and 5, while 9 and -1 lie beyond either end. Nothing
        // is set up again between them, so a change made by one value fails the checks at once.
        for (int state : {4, 9, -1}) {
            view_->SetSearchState(state);
            QVERIFY(!view_->StartSearchBt->isEnabled());
            QCOMPARE(view_->StrengtPprogressBar->value(), 60);
            QCOMPARE(view_->QualityProgressBar->value(), 50);
            QCOMPARE(view_->SearchStateView->currentWidget(), view_->SearchingPage);
            QCOMPARE(view_->SearchButtonStae->currentWidget(), view_->CancelSearchPage);
            QCOMPARE(view_->signalGifView->movie()->state(), QMovie::Running);
            QVERIFY(!view_->RadioChannelLabel->isHidden());
        }
    }

    void buttons() {
        QSignalSpy search(view_, &ManualSearchView::SearchBtClickedSignal);
        QSignalSpy cancel(view_, &ManualSearchView::CancelBtClickedSignal);
        QSignalSpy exit(view_, &ManualSearchView::ExitBtClickedSignal);
        QString pageOnSearch;
        // The slot runs while the signal is being emitted, so it records the page the main window
        // would find: the searching page must already be up when the signal goes out.
        connect(view_, &ManualSearchView::SearchBtClickedSignal,
                [&] { pageOnSearch = view_->SearchStateView->currentWidget()->objectName(); });
        view_->StartSearchBt->click();
        QCOMPARE(pageOnSearch, QStringLiteral("SearchingPage"));
        view_->CancelSearchBt->click();
        QCOMPARE(view_->SearchStateView->currentWidget(), view_->BlankPage);
        view_->ExitButton->click();
        QCOMPARE(search.count(), 1);
        QCOMPARE(cancel.count(), 1);
        QCOMPARE(exit.count(), 1);
        // Exit leaves the page to the main window.
        QCOMPARE(view_->SearchStateView->currentWidget(), view_->BlankPage);
    }

    // Only state 1 hides the radio line: a second search on the same
    // frequency that finds no radio keeps it with a blank count.
    void radioLine() {
        // A count of 0 does not bring up the hidden line and writes a space instead of "0".
        view_->SetSearchRadioCount(0);
        QVERIFY(view_->RadioChannelLabel->isHidden());
        QCOMPARE(view_->RadioChannelNumber->text(), QStringLiteral(" "));
        view_->SearchBtClicked();
        view_->SetSearchState(3);
        view_->SetSearchDTVCount(1);
        view_->SetSearchRadioCount(3);
        QVERIFY(!view_->RadioChannelLabel->isHidden());
        QVERIFY(!view_->ServicesFoundLabel2->isHidden());
        QCOMPARE(view_->RadioChannelNumber->text(), QStringLiteral("3"));
        // This search goes through the searching state and state 3 but not state 1, so the line
        // shown by the count of 3 is still there when the count of 0 arrives.
        view_->SearchBtClicked();
        view_->SetSearchState(3);
        view_->SetSearchDTVCount(0);
        view_->SetSearchRadioCount(0);
        QVERIFY(!view_->RadioChannelLabel->isHidden());
        QCOMPARE(view_->RadioChannelNumber->text(), QStringLiteral(" "));
        // The DTV count is written as it is, 0 included; only the radio count turns 0 into a
        // blank.
        QCOMPARE(view_->DTVChannelNumber->text(), QStringLiteral("0"));
    }

    void animationFileMissing() {
        // The screen and its fixture have to go before another player environment is set up. view_
        // is then null, so cleanup has no screen left to close.
        view_->close();
        QTRY_VERIFY(view_.isNull());
        fixture_.reset();
        // Declared before the player, so the directory is removed only after the player using it
        // has been destroyed.
        QTemporaryDir emptyApplication;
        tavello::test::PlayerFixture player(emptyApplication.path());
        player.Init();
        g_warnings = 0;
        g_previous = qInstallMessageHandler(CountWarnings);
        {
            // This screen lives on the stack and must not be closed, since close would make it
            // delete itself. The end of the block destroys it while the handler is still
            // installed, so warnings from the destructor count too.
            ManualSearchView view;
            view.SetSearchState(2);
            // The movie object exists even without its file; the state changes can therefore start
            // and stop it without checking for null.
            QVERIFY(!view.signalGifView->movie()->isValid());
            QVERIFY(view.signalGifView->movie()->currentPixmap().isNull());
            QVERIFY(view.signalGifView->text().isEmpty());
            // Forces the label to paint, so that a warning raised by drawing an invalid movie
            // would be counted as well.
            view.signalGifView->grab();
            view.SetSearchState(3);
        }
        qInstallMessageHandler(g_previous);
        QCOMPARE(g_warnings, 0);
    }

    // The main window closes the screen at its end; the destructor stores
    // the channel, which the next start selects again without sending.
    void storedChannel() {
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_));
        QVERIFY(Pick(view_->ChannelComboBox, QStringLiteral("48")));
        view_->close();
        QTRY_VERIFY(view_.isNull());
        const QString key = QStringLiteral("ManualSearch/ComboBoxIndex");
        // The row is stored, not the channel number: 48 - 21 = 27. The write happens in the
        // destructor, so the value is read only after the screen is gone.
        QCOMPARE(Settings::settings()->value(key).toInt(), 27);

        QPointer<ManualSearchView> later = new ManualSearchView();
        QSignalSpy spy(later.data(), &ManualSearchView::FrequencyChanged);
        // The default of 0 stands for row 0, channel 21, when nothing has been stored yet.
        later->SetComboBoxIndex(Settings::settings()->value(key, 0).toInt());
        QCOMPARE(later->ChannelComboBox->currentText(), QStringLiteral("48"));
        QCOMPARE(later->FrequencyComboBox->currentText(), QStringLiteral("690MHZ"));
        QCOMPARE(spy.count(), 0);

        // With the store closed nothing is written and nothing breaks.
        later->SetComboBoxIndex(3);
        Settings::close();
        QVERIFY(Settings::settings() == nullptr);
        later->close();
        QTRY_VERIFY(later.isNull());
        // Settings::settings() is null by now, so the file is opened directly to see what was
        // really written to disk.
        QSettings file(fixture_->player.DataFile(QStringLiteral("Configure/Config.ini")),
                       QSettings::IniFormat);
        QCOMPARE(file.value(key).toInt(), 27);
    }

private:
    // Made anew for each test and released in cleanup once the screen is gone, so stored settings
    // and the player directory are not shared between tests.
    std::unique_ptr<tavello::test::StatusLayerFixture> fixture_;
    // Not an owning pointer: the screen deletes itself on close, and this one then turns null,
    // which is how the tests notice that the destructor has run.
    QPointer<ManualSearchView> view_;
};

// The test class is declared in a .cpp file, so the code moc generates for its Q_OBJECT has to be
// included here, after the class.
TAVELLO_SHELL_TEST_MAIN(ManualSearchViewTest)
#include "manual_search_view_test.moc"
