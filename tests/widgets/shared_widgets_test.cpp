// The shared widget classes as the views' forms use them: hover and focus
// signals, the marquee, the eliding label, the volume slider's presses and
// keys, the clickable logo, the combo box's list and the resize reports.
#include "kv_combo_box.h"
#include "kv_label.h"
#include "kv_push_button.h"
#include "kv_slider.h"
#include "media_info_logo.h"
#include "z_elide_label.h"
#include "z_list_widget.h"
#include "z_progress_bar.h"

#include "event_counter.h"
#include "shell_test_main.h"
#include "wait_with_events.h"

#include <QEvent>
#include <QImage>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using tavello::test::EventCounter;

namespace {

// The first and last column of the label's picture that hold ink (a pixel
// darker than the background); (-1, -1) when none does.
QPair<int, int> InkColumns(QWidget &widget) {
    // Goes through the picture column by column and leaves a column at its first dark pixel, so
    // first keeps the leftmost such column and last ends as the rightmost. The grab renders the
    // widget anew, so each call sees its present state.
    const QImage image = widget.grab().toImage();
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Anything lighter than mid grey counts as background, so faint antialiased edges of a
            // glyph are left out.
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0) {
                    first = x;
                }
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// A label with a wide, fixed-size font on a white ground with black text.
void PrepareLabel(KvLabel &label, int width) {
    // A size in pixels, not points, keeps the text widths independent of the screen's resolution.
    QFont font = label.font();
    font.setPixelSize(20);
    label.setFont(font);
    label.setStyleSheet(QStringLiteral("background: white; color: black;"));
    label.setAutoFillBackground(true);
    label.resize(width, 30);
}

// sendEvent delivers before it returns, so a test can check the effect on its next line and needs
// no real pointer. The event may live on the stack, as Qt does not take it over.
void Send(QWidget &widget, QEvent::Type type) {
    QEvent event(type);
    QCoreApplication::sendEvent(&widget, &event);
}

// Takes the label's QTimer child as the marquee's timer. The label must own one even while it
// stands still, as the result of findChild is used unchecked.
bool Scrolling(KvLabel &label) {
    return label.findChild<QTimer *>()->isActive();
}

// A parent that records the keys its children let through.
class KeyRecorder : public QWidget {
public:
    QList<int> keys;

protected:
    // Qt hands a key event to the parent when the child ignores it, so an empty list means that
    // the child kept every key sent to it. The base handler is not called, so the event ends here.
    void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

} // namespace

// Qt Test runs the private slots one by one; a slot ending in _data fills the table for the slot
// of the same name. Each test builds its own widgets, so none depends on what another left behind.
class SharedWidgetsTest : public QObject {
    Q_OBJECT

private slots:
    void pushButtonReportsHoverAndFocus() {
        QWidget window;
        auto *button = new KvPushButton(&window);
        auto *other = new QPushButton(&window);
        other->move(0, 40);
        QSignalSpy enter(button, &KvPushButton::HoverEnterSignal);
        QSignalSpy leave(button, &KvPushButton::HoverLeaveSignal);
        QSignalSpy focusIn(button, &KvPushButton::FoucusInSignal);
        QSignalSpy focusOut(button, &KvPushButton::FoucusOutSignal);
        window.show();
        // Focus events reach a widget only while its window is active, so the focus must not be
        // moved before this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        Send(*button, QEvent::Enter);
        Send(*button, QEvent::Leave);
        button->setFocus();
        // Giving the focus to the second button is what takes it from the first.
        other->setFocus();
        QCOMPARE(enter.count(), 1);
        QCOMPARE(leave.count(), 1);
        QCOMPARE(focusIn.count(), 1);
        QCOMPARE(focusOut.count(), 1);
    }

    void labelScrollsOnlyTextsThatQualify_data() {
        // The column names must match the names that QFETCH uses in the test, as they are looked
        // up at run time.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("scrolls");
        // The text is wider than 5 pixels and mode 2 scrolls even fitting texts, so only its
        // length of two characters can keep it still.
        QTest::newRow("two characters, narrow label") << "ab" << 5 << 2 << false;
        QTest::newRow("fitting text, mode 0") << "Tagesschau" << 400 << 0 << false;
        QTest::newRow("fitting text, mode 1") << "Tagesschau" << 400 << 1 << false;
        // The same text and width as in the two rows above: mode 2 alone makes a fitting text
        // scroll.
        QTest::newRow("fitting text, mode 2") << "Tagesschau" << 400 << 2 << true;
        QTest::newRow("wide text, mode 0") << "Die Sendung mit der Maus" << 60 << 0 << true;
    }
    void labelScrollsOnlyTextsThatQualify() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, mode);
        QFETCH(bool, scrolls);
        KvLabel label;
        PrepareLabel(label, width);
        label.SetScrollMode(mode);
        label.SetScrollOnHover(true);
        label.SetText(text);
        Send(label, QEvent::Enter);
        QCOMPARE(Scrolling(label), scrolls);
        // While the marquee runs, the label's own text is a single space and the moving text is
        // painted apart from it. GetText must return the real text in both cases.
        QCOMPARE(label.text(), scrolls ? QStringLiteral(" ") : text);
        QCOMPARE(label.GetText(), text);
    }

    // The text and width are those of the wide row above, which does scroll, so the hover flag
    // that is not set here makes the difference.
    void labelWithoutHoverFlagIgnoresThePointer() {
        KvLabel label;
        PrepareLabel(label, 60);
        label.SetText(QStringLiteral("Die Sendung mit der Maus"));
        Send(label, QEvent::Enter);
        QVERIFY(!Scrolling(label));
    }

    // Mode 0: 2 pixels to the left every 30 ms; once the text has left on
    // the left it comes back in at the right edge; leaving shows the full
    // text at once.
    void marqueeMovesLeftAndComesBackFromTheRight() {
        KvLabel label;
        PrepareLabel(label, 120);
        label.SetScrollOnHover(true);
        const QString text = QStringLiteral("WWWWWWWWWWWWWWWW");
        label.SetText(text);
        Send(label, QEvent::Enter);
        QVERIFY(Scrolling(label));
        QCOMPARE(label.findChild<QTimer *>()->interval(), 30);
        // Before the first tick the text starts at the left edge; the few pixels allowed cover the
        // empty space beside the first letter.
        const int startInk = InkColumns(label).first;
        QVERIFY(startInk >= 0 && startInk < 5);

        // Out on the left: no ink left in the label.
        int ticks = 0;
        // The ticks are made by calling UpdateIndex directly. No event loop runs in between, so
        // the timer adds none of its own and the count is exact. The limit of 1000 ends the loop
        // should the text never leave.
        while (InkColumns(label).first >= 0 && ticks < 1000) {
            label.UpdateIndex();
            ++ticks;
        }
        const int textWidth = QFontMetrics(label.font()).boundingRect(text).width();
        // At 2 pixels a tick, a text 300 pixels wide is gone after about 150 ticks. The 6 pixels
        // of tolerance cover the step size and the gap between the ink and the font's measured
        // width.
        QVERIFY2(qAbs(ticks * 2 - textWidth) <= 6, qPrintable(QString::number(ticks)));

        // Back in from the right edge, then 2 pixels per tick.
        int entry = -1;
        // The entry may take a few ticks, because the letter's own margin comes in before its ink.
        for (int i = 0; i < 20 && entry < 0; ++i) {
            label.UpdateIndex();
            entry = InkColumns(label).first;
        }
        QVERIFY2(entry >= 120 - 10, qPrintable(QString::number(entry)));
        label.UpdateIndex();
        // From here on the first ink column is the left edge of the first letter, so it must move
        // by exactly one step per tick.
        QCOMPARE(InkColumns(label).first, entry - 2);
        label.UpdateIndex();
        QCOMPARE(InkColumns(label).first, entry - 4);

        Send(label, QEvent::Leave);
        QVERIFY(!Scrolling(label));
        QCOMPARE(label.text(), text);
    }

    void mode1StopsWhenTheRightEndIsIn() {
        KvLabel label;
        PrepareLabel(label, 120);
        label.SetScrollMode(1);
        label.SetText(QStringLiteral("WWWWWWWWWWWWWWWW"));
        // Starts the marquee without the pointer; the hover flag is not needed for this.
        label.StartSorll();
        // Far more ticks than it takes to bring in the right end, so the text must have come to
        // rest by now.
        for (int i = 0; i < 500; ++i) {
            label.UpdateIndex();
        }
        const QPair<int, int> ink = InkColumns(label);
        // The last ink lies in columns 111 to 119 of 120: the end of the text is visible and close
        // to the right edge, not scrolled past it.
        QVERIFY2(ink.second > 110 && ink.second < 120, qPrintable(QString::number(ink.second)));
        label.UpdateIndex();
        QCOMPARE(InkColumns(label), ink);
    }

    void setTextWhileScrolling() {
        KvLabel label;
        PrepareLabel(label, 120);
        label.SetText(QStringLiteral("WWWWWWWWWWWWWWWW"));
        label.StartSorll();
        const int startInk = InkColumns(label).first;
        // Ten ticks move the text 20 pixels, so the marquee is away from its start when the new
        // text arrives.
        for (int i = 0; i < 10; ++i) {
            label.UpdateIndex();
        }
        // Another wide text restarts the marquee at offset 0.
        label.SetText(QStringLiteral("MMMMMMMMMMMMMMMMMM"));
        QVERIFY(Scrolling(label));
        QCOMPARE(label.text(), QStringLiteral(" "));
        // M and W have different margins on their left, hence the 2 pixels of tolerance.
        QVERIFY(qAbs(InkColumns(label).first - startInk) <= 2);
        QCOMPARE(label.GetText(), QStringLiteral("MMMMMMMMMMMMMMMMMM"));

        // A short text stops it and is shown at once.
        label.SetText(QStringLiteral("ab"));
        QVERIFY(!Scrolling(label));
        QCOMPARE(label.text(), QStringLiteral("ab"));
        QCOMPARE(label.GetText(), QStringLiteral("ab"));
        // A tick that arrives after the stop must not bring back the space or the old text.
        label.UpdateIndex();
        QCOMPARE(label.text(), QStringLiteral("ab"));
    }

    // Clearing empties both the stored and the shown text but leaves the timer active, unlike
    // setting a short text, which stops it.
    void clearTextKeepsAMarqueeRunning() {
        KvLabel label;
        PrepareLabel(label, 60);
        label.SetText(QStringLiteral("Die Sendung mit der Maus"));
        label.StartSorll();
        label.ClearText();
        QVERIFY(Scrolling(label));
        QCOMPARE(label.GetText(), QString());
        QCOMPARE(label.text(), QString());
    }

    void elideLabelCutsAtTheRightAsPlainText() {
        ZElideLabel label;
        QCOMPARE(label.textFormat(), Qt::PlainText);
        label.resize(80, 20);
        label.SetText(QStringLiteral("<b>Eine sehr lange Sendung</b>"));
        // The text is cut while painting, so the label has to be drawn once before text() holds
        // the shortened form.
        label.grab();
        // 0x2026 is the ellipsis character. With the start of the text still there, it shows that
        // the cut was made on the right.
        QVERIFY2(label.text().endsWith(QChar(0x2026)), qPrintable(label.text()));
        QVERIFY(label.text().startsWith(QStringLiteral("<b>")));
        QCOMPARE(label.GetText(), QStringLiteral("<b>Eine sehr lange Sendung</b>"));
    }

    void elideLabelSetTextAloneDoesNotRepaint() {
        ZElideLabel label;
        EventCounter paints(QEvent::Paint);
        paints.Watch(&label);
        label.resize(200, 20);
        label.SetText(QStringLiteral("Erste"));
        label.show();
        QVERIFY(QTest::qWaitForWindowExposed(&label));
        QTRY_COMPARE(label.text(), QStringLiteral("Erste"));
        // Waits until no paint caused by showing the window is still under way; otherwise it would
        // be counted after the reset below.
        QVERIFY(tavello::test::SettleThreadsAndEvents("the show", std::chrono::seconds(20)));
        paints.count = 0;
        label.SetText(QStringLiteral("Zweite"));
        QVERIFY(tavello::test::SettleThreadsAndEvents("the text set", std::chrono::seconds(20)));
        QCOMPARE(paints.count, 0);
        // text() holds what was last painted, so it keeps the old text until the next paint.
        QCOMPARE(label.text(), QStringLiteral("Erste"));
        // repaint paints at once, without going through the event queue, so the new text can be
        // checked right after it.
        label.repaint();
        QCOMPARE(label.text(), QStringLiteral("Zweite"));
    }

    void sliderPressSetsTheValueOfThePoint_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("value");
        // The expected values follow (height - y) * 100 / (height - 10), limited to 100. Here that
        // is 100 * 100 / 100 = 100; for y 60 it is 50 and for y 109 it is 1.
        QTest::newRow("110 px, y 10") << 110 << 10 << 100;
        QTest::newRow("110 px, y 60") << 110 << 60 << 50;
        QTest::newRow("110 px, y 109") << 110 << 109 << 1;
        QTest::newRow("110 px, y 5 (clamped)") << 110 << 5 << 100;
        // 53 * 100 / 103 is 51.46, and the fraction is dropped.
        QTest::newRow("113 px, y 60 (truncated)") << 113 << 60 << 51;
        // At heights of 10 pixels or less the divisor height - 10 would be zero or negative; these
        // two rows expect the full value instead.
        QTest::newRow("8 px slider") << 8 << 4 << 100;
        QTest::newRow("10 px slider") << 10 << 9 << 100;
    }
    void sliderPressSetsTheValueOfThePoint() {
        QFETCH(int, height);
        QFETCH(int, y);
        QFETCH(int, value);
        KvSlider slider;
        slider.setOrientation(Qt::Vertical);
        slider.setRange(0, 100);
        // The start value 20 is expected in none of the rows, so a press that changes nothing
        // cannot pass.
        slider.setValue(20);
        slider.resize(30, height);
        QSignalSpy pressed(&slider, &KvSlider::MousePressSig);
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, y));
        QCOMPARE(slider.value(), value);
        QCOMPARE(pressed.count(), 1);
    }

    void sliderIgnoresOtherButtonsAndADisabledSlider() {
        KvSlider slider;
        slider.setOrientation(Qt::Vertical);
        slider.setRange(0, 100);
        slider.setValue(20);
        slider.resize(30, 110);
        QSignalSpy pressed(&slider, &KvSlider::MousePressSig);
        // A left press at this point would set 50, as in the table above. The right press comes
        // while the slider is still enabled, so that each reason for ignoring a press is tried
        // alone.
        QTest::mousePress(&slider, Qt::RightButton, Qt::NoModifier, QPoint(10, 60));
        slider.setEnabled(false);
        QTest::mousePress(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(10, 60));
        QCOMPARE(slider.value(), 20);
        QCOMPARE(pressed.count(), 0);
    }

    void sliderTakesOnlyUpAndDown() {
        KeyRecorder parent;
        auto *slider = new KvSlider(&parent);
        slider->setOrientation(Qt::Vertical);
        slider->setRange(0, 100);
        slider->setValue(50);
        for (const Qt::Key key :
             {Qt::Key_Left, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_PageUp, Qt::Key_A}) {
            QTest::keyClick(slider, key);
        }
        QCOMPARE(slider->value(), 50);
        // The refused keys are swallowed, not passed on: the parent has seen none of them.
        QCOMPARE(parent.keys, QList<int>());
        QTest::keyClick(slider, Qt::Key_Up);
        QCOMPARE(slider->value(), 51);
        // Two steps down after one up end at 49, below the start, so Down is seen to do more than
        // undo the Up.
        QTest::keyClick(slider, Qt::Key_Down);
        QTest::keyClick(slider, Qt::Key_Down);
        QCOMPARE(slider->value(), 49);
    }

    void logoReportsLeftReleases() {
        MediaInfoLogo logo;
        logo.resize(50, 50);
        QSignalSpy clicked(&logo, &MediaInfoLogo::clicked);
        // The right click comes first, so the single signal counted later can only stem from the
        // left one.
        QTest::mouseClick(&logo, Qt::RightButton);
        QCOMPARE(clicked.count(), 0);
        QTest::mouseClick(&logo, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }

    void comboBoxItemsLiveInItsListWidget() {
        KvComboBox combo;
        // The cast gives null when the view is of another class, and the list is used directly
        // below.
        auto *list = qobject_cast<QListWidget *>(combo.view());
        QVERIFY(list != nullptr);
        QCOMPARE(list->focusPolicy(), Qt::NoFocus);
        combo.addItems({QStringLiteral("Deutsch"), QStringLiteral("English")});
        // Items added through the combo box appear in the list widget, so both work on the same
        // items.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("English"));
    }

    void progressBarReportsHalfItsHeight() {
        ZProgressBar bar;
        QSignalSpy radius(&bar, &ZProgressBar::RadiusChange);
        bar.resize(200, 25);
        bar.show();
        // Qt holds back the resize event of a hidden widget until it is shown, so the signal may
        // come late and more than once; the last one counts.
        QTRY_VERIFY(!radius.isEmpty());
        // Half of 25 in whole numbers is 12.
        QCOMPARE(radius.last().at(0).toInt(), 12);
    }

    // The list only reports its resizing: an icon list that the base class
    // would lay out again keeps its items where they were.
    void listWidgetReportsResizesInsteadOfLayingOut() {
        ZListWidget zlist;
        QListWidget plain;
        // The plain list goes through the same steps as a control. The cast gives both pointers
        // one type, which the braced list needs.
        for (QListWidget *list : {static_cast<QListWidget *>(&zlist), &plain}) {
            list->setViewMode(QListView::IconMode);
            list->setResizeMode(QListView::Adjust);
            list->setGridSize(QSize(50, 50));
            // Six items on a 50 pixel grid take 300 pixels and fit into one row of a 400 pixel
            // list.
            for (int i = 0; i < 6; ++i) {
                list->addItem(QString::number(i));
            }
            list->resize(400, 300);
            list->show();
        }
        QVERIFY(QTest::qWaitForWindowExposed(&zlist));
        QVERIFY(QTest::qWaitForWindowExposed(&plain));
        QTRY_COMPARE(plain.visualItemRect(plain.item(5)).top(),
                     plain.visualItemRect(plain.item(0)).top());
        QTRY_COMPARE(zlist.visualItemRect(zlist.item(5)).top(),
                     zlist.visualItemRect(zlist.item(0)).top());
        QSignalSpy sizeChange(&zlist, &ZListWidget::SizeChange);
        zlist.resize(120, 300);
        plain.resize(120, 300);
        // At 120 pixels only two columns fit, so the plain list moves its last item to a lower
        // row. Waiting for this shows that there was time for a new layout before the other list
        // is checked for having made none.
        QTRY_VERIFY(plain.visualItemRect(plain.item(5)).top() >
                    plain.visualItemRect(plain.item(0)).top());
        QCOMPARE(sizeChange.count(), 1);
        QCOMPARE(zlist.visualItemRect(zlist.item(5)).top(),
                 zlist.visualItemRect(zlist.item(0)).top());
    }
};

TAVELLO_SHELL_TEST_MAIN(SharedWidgetsTest)

#include "shared_widgets_test.moc"
