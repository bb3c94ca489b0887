// The forms of the two search screens and the chooser: the starting pages
// that setupUi leaves, the default buttons, the fixed sizes that survive a
// resize, the equal halves of the automatic screen with its centred
// picture and preview.
#include "scan/auto_search_view.h"
#include "scan/manual_search_view.h"
#include "scan/search_channel_view.h"

#include "shell_test_main.h"
#include "status_screens_fixture.h"

#include <memory>

namespace {

// Maps the widget's centre into the ancestor's coordinates, so that widgets with different parents
// can be compared. The ancestor must be a parent of the widget at some depth, as mapTo requires.
// QRect::center() rounds down: a picture 450 wide has its centre at x = 224.
QPoint CentreIn(const QWidget *widget, const QWidget *ancestor) {
    return widget->mapTo(ancestor, widget->rect().center());
}

// Adds the x and y distances, so (1, 1) passes and (2, 1) fails. The slack covers the pixel lost
// when an odd remainder is split in two and when a centre is rounded.
bool Near(const QPoint &a, const QPoint &b) {
    return (a - b).manhattanLength() <= 2;
}

} // namespace

class ScanFormsTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function and each data row, so no row sees a
    // fixture that another has used.
    void init() { fixture_ = std::make_unique<tavello::test::StatusLayerFixture>(); }
    void cleanup() { fixture_.reset(); }

    // Sets the form up on a bare QWidget, so the values come from setupUi alone and not from the
    // constructor of AutoSearchView. The host owns the widgets and the form just points at them,
    // so the host has to outlive their use.
    void autoFormAsBuilt() {
        QWidget host;
        Ui_AutoSearchView form;
        form.setupUi(&host);
        QCOMPARE(host.objectName(), QStringLiteral("AutoSearchView"));
        QCOMPARE(host.size(), QSize(1054, 445));
        QCOMPARE(form.ControlStacked->currentIndex(), 1);
        QCOMPARE(form.ShowStacked->currentIndex(), 1);
        QCOMPARE(form.searchDescStacked->currentIndex(), 0);
        QCOMPARE(form.searchingStack->currentIndex(), 0);
        QCOMPARE(form.searchDescStacked_2->currentIndex(), 0);
        QCOMPARE(form.descriptionlabel_3->text(), QStringLiteral("TextLabel"));
        QCOMPARE(form.descriptionlabel_5->text(), QStringLiteral("TextLabel"));
        QVERIFY(form.descriptionlabel_1->text().isEmpty());
        // The object name is the failure message, because the seven buttons share one line of
        // code.
        for (QPushButton *button : {form.searchBt, form.exitBt, form.cancelBt, form.YesBt,
                                    form.NoBt, form.scanAgainBt, form.exitBt_2}) {
            QVERIFY2(button->isDefault(), qPrintable(button->objectName()));
        }
        QCOMPARE(form.horizontalLayout_2->stretch(0), 1);
        QCOMPARE(form.horizontalLayout_2->stretch(1), 1);
        QVERIFY(!form.progressBar->isTextVisible());
    }

    // At any size the two halves share the width and the fixed widgets keep
    // their sizes; the picture and the preview stay centred.
    void autoLayout_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1916x1046") << QSize(1916, 1046);
        QTest::newRow("1280x720") << QSize(1280, 720);
    }
    void autoLayout() {
        QFETCH(QSize, size);
        AutoSearchView view;
        // A fixed size pins minimum and maximum together, so the window keeps the row's size when
        // it is shown.
        view.setFixedSize(size);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // An odd width cannot be halved: 1279 would give 639 and 640.
        QVERIFY(qAbs(view.ControlStacked->width() - view.ShowStacked->width()) <= 1);
        QVERIFY(Near(CentreIn(view.pictureView, &view), CentreIn(view.ShowStacked, &view)));
        QCOMPARE(view.pictureView->size(), QSize(450, 335));
        for (QPushButton *button : {view.searchBt, view.exitBt}) {
            QCOMPARE(button->size(), QSize(154, 40));
        }
        // A stacked widget lays out its current page, so the state that brings a page up is set
        // before that page's widgets are measured: 2 for the progress bar and Cancel, 5 for Yes
        // and No, 3 for the preview and the last two buttons.
        view.SetSearchState(2);
        QCOMPARE(view.progressBar->height(), 12);
        QCOMPARE(view.cancelBt->size(), QSize(154, 40));
        view.SetSearchState(5);
        QCOMPARE(view.YesBt->size(), QSize(154, 40));
        QCOMPARE(view.NoBt->size(), QSize(154, 40));
        view.SetSearchState(3);
        QVERIFY(Near(CentreIn(view.mediaView, &view), CentreIn(view.ShowStacked, &view)));
        QCOMPARE(view.mediaView->size(), QSize(493, 272));
        QCOMPARE(view.scanAgainBt->size(), QSize(154, 40));
        QCOMPARE(view.exitBt_2->size(), QSize(154, 40));
        // The preview is black, whatever the skin paints around it.
        const QImage preview = view.mediaView->grab().toImage();
        // Samples the middle of the preview, (246, 136) for 493 x 272 at a pixel ratio of 1.
        // QColor built from a pixel value ignores its alpha, so this compares the colour alone.
        QCOMPARE(QColor(preview.pixel(preview.width() / 2, preview.height() / 2)),
                 QColor(Qt::black));
    }

    void manualFormAsBuilt() {
        QWidget host;
        Ui_ManualSearchView form;
        form.setupUi(&host);
        QCOMPARE(host.objectName(), QStringLiteral("ManualSearchView"));
        QCOMPARE(host.size(), QSize(1060, 805));
        // Mouse tracking is off in a plain QWidget, so this shows that setupUi turned it on for
        // the host itself.
        QVERIFY(host.hasMouseTracking());
        QCOMPARE(form.SearchStateView->currentIndex(), 2);
        QCOMPARE(form.SearchButtonStae->currentIndex(), 0);
        // The trailing space is part of the text and the comparison is exact. The two numbers
        // below are the form's own, shown until a search sets its counts.
        QCOMPARE(form.FrequencyLabel->text(), QStringLiteral("Frequency "));
        QCOMPARE(form.BandwidthLabel->text(), QStringLiteral("Bandwidth "));
        QCOMPARE(form.DTVChannelNumber->text(), QStringLiteral("14"));
        QCOMPARE(form.RadioChannelNumber->text(), QStringLiteral("6"));
        for (QPushButton *button : {form.StartSearchBt, form.CancelSearchBt, form.ExitButton}) {
            QVERIFY(button->isDefault());
            QVERIFY(button->isFlat());
        }
        for (QComboBox *box : {form.ChannelComboBox, form.FrequencyComboBox}) {
            QVERIFY(box->isEditable());
            QCOMPARE(box->maxVisibleItems(), 4);
            QVERIFY(!box->hasFrame());
            QCOMPARE(box->focusPolicy(), Qt::StrongFocus);
        }
        QCOMPARE(form.ChannelComboBox->sizeAdjustPolicy(), QComboBox::AdjustToContentsOnFirstShow);
        QCOMPARE(form.ChannelLbel->alignment(), Qt::AlignCenter);
    }

    void manualLayout_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1916x1046") << QSize(1916, 1046);
        QTest::newRow("1060x805") << QSize(1060, 805);
    }
    void manualLayout() {
        QFETCH(QSize, size);
        // Closing this screen deletes it, so it must live on the heap; the QPointer turns null
        // when that happens.
        QPointer<ManualSearchView> view = new ManualSearchView();
        view->setFixedSize(size);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.data()));
        // The casts give the braced list a single element type, since combo boxes and a line edit
        // are mixed.
        for (QWidget *box : {static_cast<QWidget *>(view->ChannelComboBox),
                             static_cast<QWidget *>(view->FrequencyComboBox),
                             static_cast<QWidget *>(view->BandwidthLineEdit)}) {
            QCOMPARE(box->size(), QSize(164, 40));
        }
        for (QWidget *button : {view->StartSearchBt, view->ExitButton}) {
            QCOMPARE(button->size(), QSize(154, 40));
        }
        QCOMPARE(view->StrengtPprogressBar->size(), QSize(686, 28));
        QCOMPARE(view->QualityProgressBar->size(), QSize(686, 28));
        // Called directly, with nothing connected to the screen: it brings up the page with
        // Cancel, and no search starts.
        view->SearchBtClicked();
        QCOMPARE(view->CancelSearchBt->size(), QSize(154, 40));
        view->close();
        // QTRY_VERIFY keeps the event loop running while it waits, which a deferred deletion
        // needs.
        QTRY_VERIFY(view.isNull());
    }

    void chooserForm() {
        SearchChannelView chooser;
        QCOMPARE(chooser.objectName(), QStringLiteral("SearchChannelView"));
        QCOMPARE(chooser.size(), QSize(297, 532));
        QCOMPARE(chooser.minimumSize(), QSize(297, 0));
        // Minimum and maximum width are both 297 while the height has no upper limit, so the
        // chooser can take the height of its surroundings but not their width.
        QCOMPARE(chooser.maximumSize(), QSize(297, QWIDGETSIZE_MAX));
        QCOMPARE(chooser.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
        QCOMPARE(chooser.sizePolicy().verticalPolicy(), QSizePolicy::Preferred);
        QVERIFY(chooser.autoFillBackground());
        QVERIFY(chooser.testAttribute(Qt::WA_TranslucentBackground));
        // Masked to the two flags asked for, since a window may carry further bits.
        QCOMPARE(chooser.windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint),
                 Qt::Dialog | Qt::FramelessWindowHint);
        QCOMPARE(chooser.gridLayout->contentsMargins().left(), 0);
        QCOMPARE(chooser.gridLayout->contentsMargins().top(), 30);
        QCOMPARE(chooser.gridLayout->contentsMargins().right(), 37);
        QVERIFY(!chooser.lineButton->isEnabled());
        QVERIFY(chooser.lineButton->text().isEmpty());
        QCOMPARE(chooser.label->text(), QStringLiteral("Channel search"));
        QCOMPARE(chooser.AutomaticBt->text(), QStringLiteral("Automatic"));
        QCOMPARE(chooser.ManualBt->text(), QStringLiteral("Manual"));
        for (QPushButton *button : {chooser.AutomaticBt, chooser.ManualBt}) {
            QVERIFY(button->isCheckable());
            QVERIFY(button->isFlat());
            QVERIFY(button->isDefault());
            QVERIFY(!button->isChecked());
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        }
    }

private:
    std::unique_ptr<tavello::test::StatusLayerFixture> fixture_;
};

// Qt Test finds the private slots through the meta-object code in the moc file included below,
// which is needed because Q_OBJECT stands in a .cpp file.
TAVELLO_SHELL_TEST_MAIN(ScanFormsTest)
#include "scan_forms_test.moc"
