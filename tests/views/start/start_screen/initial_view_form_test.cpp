// The start screen's form against its tables: the frame with its 40-pixel
// band, the seven pages in their order with their stretch factors, the
// seven help footers and their differences, the fixed settings of the
// search pages, the cursors and the starting pages; the save-list box's
// form.
#include "scan/save_channel_list_view.h"
#include "start/initial_view.h"

#include "shell_test_main.h"
#include "start_screen_rig.h"

#include <QBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QStackedWidget>

#include <numeric>

namespace {

using tavello::test::StartScreenRig;
using tavello::test::Stretches;

// The stretch tests add up a layout's factors with this, so a factor moved from one item to its
// neighbour leaves the total unchanged; where the split matters, the tests compare the whole list
// instead. An empty list gives 0.
int Sum(const QList<int> &values) {
    return std::accumulate(values.begin(), values.end(), 0);
}

// Reads the fixed size a spacer was built with. The index must name a spacer: spacerItem() returns
// null for a widget or a nested layout, and the result is dereferenced at once.
QSize SpacerSize(const QBoxLayout *layout, int index) {
    return layout->itemAt(index)->spacerItem()->sizeHint();
}

// The suffixes of the seven footers, in the order the form builds them.
const QStringList kFooterSuffixes = {QStringLiteral("_7"), QString(),
                                     QStringLiteral("_6"), QStringLiteral("_2"),
                                     QStringLiteral("_3"), QStringLiteral("_4"),
                                     QStringLiteral("_5")};

} // namespace

// Most tests here run setupUi() on a bare QWidget, so they see the form as it is built, before any
// view code touches it. Two go through real classes: the starting-page test also builds a rig to
// show that the view's constructor leaves the stack alone, and the last test reads the save box's
// form through SaveChannelListView itself. No window is shown, so a test that needs geometry has
// to run the layouts itself.
class InitialViewFormTest : public QObject {
    Q_OBJECT

private slots:

    // setupUi() gives the root its default name only when the root has none. The second widget is
    // named before the call and must keep that name, because look-ups and style rules by object
    // name would otherwise miss it.
    void formAloneNamesAnUnnamedRootAndKeepsAGivenName() {
        QWidget unnamed;
        Ui_InitialView form;
        form.setupUi(&unnamed);
        QCOMPARE(unnamed.objectName(), QStringLiteral("InitialView"));
        QCOMPARE(unnamed.size(), QSize(1160, 891));
        QWidget named;
        named.setObjectName(QStringLiteral("StartScreen"));
        Ui_InitialView second;
        second.setupUi(&named);
        QCOMPARE(named.objectName(), QStringLiteral("StartScreen"));
    }

    // The page order matters because the stack addresses its pages by index. The form is left on
    // its last page, index 6, while the inner stacks stand on index 0; nothing may take the form's
    // own starting page for the page of the first mode.
    void formAloneStartsOnTheRepeatPageWithTheInnerStacksAtTheirFirstPages() {
        QWidget root;
        Ui_InitialView form;
        form.setupUi(&root);
        QStringList pages;
        for (int index = 0; index < form.InitialStackedWidget->count(); ++index) {
            pages << form.InitialStackedWidget->widget(index)->objectName();
        }
        QCOMPARE(pages,
                 QStringList({"StartPage", "welcomePage", "welcomeStartPage", "SearchingPage",
                              "SearchSucceedPage", "SearchFailedPage", "SearchRepeatPage"}));
        QCOMPARE(form.InitialStackedWidget->currentWidget(), form.SearchRepeatPage);
        QCOMPARE(form.welcomeStackedWidget->currentWidget(), form.searchPage);
        QCOMPARE(form.welcomeStackedWidget->count(), 3);
        QCOMPARE(form.welcomeStackedWidget->widget(1), form.firstUpdatePage);
        QCOMPARE(form.welcomeStackedWidget->widget(2), form.UpdatePage);
        QCOMPARE(form.welcomeStartStackedWidget->currentWidget(), form.getStartPage);
        // The view's constructor has not switched yet either.
        StartScreenRig rig;
        // The mode already reads kLoading while the stack still shows the form's page, since the
        // switch is deferred to the event loop, which has not run here.
        QCOMPARE(rig.view.InitialStackedWidget->currentWidget(), rig.view.SearchRepeatPage);
        QCOMPARE(rig.view.GetMode(), int(InitialView::kLoading));
    }

    // Stretch factors are proportions, so they only keep their meaning while the total of a layout
    // stays the same. Changing one item means giving the difference to another item of that
    // layout.
    void stretchFactorsFollowTheReferenceFrame() {
        QWidget root;
        Ui_InitialView form;
        form.setupUi(&root);
        for (QBoxLayout *column :
             {form.verticalLayout_14, form.verticalLayout_3, form.verticalLayout_11}) {
            // The last two items take 41 and 54 of the 1086 parts in all three columns, which
            // leaves 991 for the items above them and keeps their lower edges in line.
            QCOMPARE(Sum(Stretches(column)), 1086);
            QCOMPARE(Stretches(column).mid(Stretches(column).size() - 2), QList<int>({41, 54}));
        }
        QCOMPARE(Sum(Stretches(form.verticalLayout)), 1062);
        QCOMPARE(Sum(Stretches(form.verticalLayout_6)), 1080);
        QCOMPARE(Sum(Stretches(form.verticalLayout_7)), 1095);
        QCOMPARE(Sum(Stretches(form.verticalLayout_8)), 1080);
        for (QBoxLayout *row :
             {form.horizontalLayout_44, form.horizontalLayout_3, form.horizontalLayout_22,
              form.horizontalLayout_13, form.horizontalLayout_14, form.horizontalLayout_18,
              form.horizontalLayout_5, form.horizontalLayout_8, form.horizontalLayout_11}) {
            // These rows share one total of 1920, so a factor of 192 is a tenth of the width in
            // any of them.
            QCOMPARE(Sum(Stretches(row)), 1920);
        }
        for (QBoxLayout *action : {form.verticalLayout_2, form.verticalLayout_9,
                                   form.verticalLayout_10, form.verticalLayout_12}) {
            // The whole list is compared here, not the sum: the four action columns must split
            // their 194 parts alike, or their contents would jump when the inner page changes.
            QCOMPARE(Stretches(action), QList<int>({100, 34, 60}));
        }
        QCOMPARE(Stretches(form.verticalLayout_4), QList<int>({44, 14, 60}));
        QCOMPARE(Stretches(form.verticalLayout_5), QList<int>({44, 14, 60}));
    }

    // The band must be a constant number of pixels, not a share of the window. At 1400 x 900 the
    // inner rectangle is 1320 x 820, at 1800 x 1200 it is 1720 x 1120, and both begin at (40, 40).
    void theFrameKeepsABandOfFortyPixelsAtAnySize() {
        for (const QSize &size : {QSize(1400, 900), QSize(1800, 1200)}) {
            QWidget root;
            Ui_InitialView form;
            form.setupUi(&root);
            root.resize(size);
            // The root is never shown, so no event lays it out. The outer layout has to run first,
            // because it gives BackgroundWidget the size that the inner layout then divides.
            root.layout()->activate();
            form.BackgroundWidget->layout()->activate();
            QCOMPARE(form.BackgroundWidget->size(), size);
            QCOMPARE(form.RectWidget->geometry(),
                     QRect(40, 40, size.width() - 80, size.height() - 80));
        }
    }

    // The footers are seven copies told apart by a suffix on their object names. The loop looks
    // the widgets up by name, so one set of checks covers all of them, and the two known
    // differences are worked out from the suffix.
    void theSevenFootersDifferOnlyAsTheirTableSays() {
        QWidget root;
        Ui_InitialView form;
        form.setupUi(&root);
        for (const QString &suffix : kFooterSuffixes) {
            auto *icon = root.findChild<QPushButton *>(QStringLiteral("HelpButton") + suffix);
            auto *text = root.findChild<QPushButton *>(QStringLiteral("helpTextButton") + suffix);
            QVERIFY2(icon != nullptr && text != nullptr, qPrintable(suffix));
            // The icon is only decoration: disabled, it takes no clicks. The text button beside it
            // opens the link row.
            QVERIFY(!icon->isEnabled());
            QVERIFY(text->isFlat());
            QVERIFY(text->font().underline());
            QCOMPARE(text->cursor().shape(), Qt::PointingHandCursor);
            for (const char *name : {"Tavello_TV_Link", "customer_account_link"}) {
                auto *link = root.findChild<QLabel *>(QLatin1String(name) + suffix);
                // With openExternalLinks set, the label hands a clicked link to the desktop
                // itself, without a slot in the view.
                QVERIFY(link->openExternalLinks());
                QVERIFY(link->font().underline());
                QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
                QCOMPARE(link->styleSheet(), QStringLiteral("color: rgb(132, 188, 52);"));
            }
            // outer row: spacer, icon, inner row; inner row: text button,
            // spacer, link row, spacer.
            QBoxLayout *row = nullptr;
            // The outer rows are found through their content, not by layout name. indexOf() looks
            // at a layout's direct items and gives -1 for the rest, so a result of 1 fits only the
            // row that holds this icon behind its leading spacer.
            for (QBoxLayout *candidate : root.findChildren<QBoxLayout *>()) {
                if (candidate->indexOf(icon) == 1) {
                    row = candidate;
                }
            }
            QVERIFY(row != nullptr);
            // 20 + 36 + 1024 makes 1080 parts, so the icon keeps a thirtieth of the row's width.
            QCOMPARE(Stretches(row), QList<int>({20, 36, 1024}));
            auto *inner = qobject_cast<QBoxLayout *>(row->itemAt(2)->layout());
            QCOMPARE(inner->indexOf(text), 0);
            // Only the searching page's footer gives its trailing spacer a stretch of 1, which
            // lets that spacer take the spare width and keeps the links to the left.
            const bool searching = suffix == QLatin1String("_2");
            QCOMPARE(Stretches(inner),
                     searching ? QList<int>({0, 0, 0, 1}) : QList<int>({0, 0, 0, 0}));
            // The spacers of "_4" and "_5" are built with height 0, the others with 20. The widths
            // 13, 70 and 40 are the same in all seven.
            const bool flat = suffix == QLatin1String("_4") || suffix == QLatin1String("_5");
            const int height = flat ? 0 : 20;
            QCOMPARE(SpacerSize(row, 0), QSize(13, height));
            QCOMPARE(SpacerSize(inner, 1), QSize(70, height));
            QCOMPARE(SpacerSize(inner, 3), QSize(40, height));
            auto *links = qobject_cast<QBoxLayout *>(inner->itemAt(2)->layout());
            // The link row holds four items, matching the two plain labels and two links that the
            // switch test counts.
            QCOMPARE(links->count(), 4);
        }
    }

    // These properties come from the form alone, so a test must notice if an edit of the form
    // drops one. The later behaviour of the bar and the lists is covered by the switch and
    // geometry tests.
    void searchPagesCarryTheirFixedSettings() {
        QWidget root;
        Ui_InitialView form;
        form.setupUi(&root);
        QCOMPARE(form.SearchProgress->minimum(), 0);
        QCOMPARE(form.SearchProgress->maximum(), 100);
        // The form's value of 3 is only seen until a search starts; the start sets the bar to 2.
        QCOMPARE(form.SearchProgress->value(), 3);
        QVERIFY(!form.SearchProgress->isTextVisible());
        // The list of the running search is disabled and only displays rows, while the result list
        // stays enabled.
        QVERIFY(!form.SearchingListWidget->isEnabled());
        QVERIFY(form.SearchSucceedListWidget->isEnabled());
        // The casts give the braced list a single element type, which the range loop needs to
        // deduce it.
        for (QListWidget *list : {static_cast<QListWidget *>(form.SearchingListWidget),
                                  static_cast<QListWidget *>(form.SearchSucceedListWidget)}) {
            QCOMPARE(list->focusPolicy(), Qt::NoFocus);
            QCOMPARE(list->contextMenuPolicy(), Qt::NoContextMenu);
            // Both scroll bars are hidden but still exist and keep their values. The arrow buttons
            // move the result list through the horizontal one, since the rows run from left to
            // right.
            QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
            QCOMPARE(list->selectionMode(), QAbstractItemView::NoSelection);
            QCOMPARE(list->flow(), QListView::LeftToRight);
            QVERIFY(!list->showDropIndicator());
        }
        QCOMPARE(form.SearchSucceedListWidget->editTriggers(),
                 QAbstractItemView::EditTriggers(QAbstractItemView::NoEditTriggers));
        // Per-pixel scrolling makes the scroll bar's value a number of pixels; in item mode it
        // would count rows.
        QCOMPARE(form.SearchSucceedListWidget->horizontalScrollMode(),
                 QAbstractItemView::ScrollPerPixel);
        QCOMPARE(form.SearchRepeatPage->minimumSizeHint().width(), 1036);
        for (QWidget *hand :
             {static_cast<QWidget *>(form.CancelSearchButton),
              static_cast<QWidget *>(form.leftButton), static_cast<QWidget *>(form.rightButton)}) {
            QCOMPARE(hand->cursor().shape(), Qt::PointingHandCursor);
        }
        // WA_SetCursor is set only on a widget that was given a cursor of its own. Testing the
        // attribute instead of the shape also catches a button that was explicitly given the
        // arrow.
        for (QWidget *plain :
             {form.SearchStartButton, form.Search_ChannelSearchButton, form.Search_SaveListButton,
              form.SearchFailed_CnSearchButton, form.SearchFailed_CancelButton,
              form.SupportpageButton, form.SearchRepeatSearchButton}) {
            QVERIFY2(!plain->testAttribute(Qt::WA_SetCursor), qPrintable(plain->objectName()));
        }
        for (QFrame *rule :
             {form.line, form.line_2, form.line_3, form.line_4, form.line_5, form.line_6}) {
            QCOMPARE(rule->frameShape(), QFrame::HLine);
            QCOMPARE(rule->styleSheet(),
                     QStringLiteral("background-color: rgb(133, 189, 51);\nborder: 0px;"));
        }
        // The two titles are aligned differently: this one sits on the lower edge of its area, the
        // start title in the middle.
        QCOMPARE(form.serachTitle->alignment(), Qt::AlignHCenter | Qt::AlignBottom);
        QCOMPARE(form.StartTitle->alignment(), Qt::Alignment(Qt::AlignCenter));
    }

    // The save box inherits its form, so its members are read from the object directly and its
    // constructor has already run.
    void saveBoxFormHasTwoPagesAndItsTexts() {
        SaveChannelListView box;
        QCOMPARE(box.objectName(), QStringLiteral("SaveChannelListView"));
        QCOMPARE(box.size(), QSize(522, 160));
        QCOMPARE(box.stackedWidget->currentWidget(), box.InputPage);
        QCOMPARE(box.stackedWidget->widget(1), box.ShowPage);
        // The inner row's parts, 350 + 20 + 124, add up to the 494 of the middle column here, so
        // one part has the same width in both. Vertically both columns come to 140: 54 + 60 + 26
        // and 18 + 52 + 52 + 18.
        QCOMPARE(Stretches(box.horizontalLayout_2), QList<int>({26, 494, 26}));
        QCOMPARE(Stretches(box.verticalLayout_2), QList<int>({54, 60, 26}));
        QCOMPARE(Stretches(box.horizontalLayout), QList<int>({350, 20, 124}));
        QCOMPARE(Stretches(box.verticalLayout), QList<int>({18, 52, 52, 18}));
        QVERIFY(!box.ChannelListNameLineEdit->hasFrame());
        // The texts are compared letter by letter as the form has them, the spaces behind "Save"
        // included.
        QCOMPARE(box.ChannelListNameLineEdit->placeholderText(),
                 QStringLiteral("Name of you channel list"));
        QCOMPARE(box.SaveInputTooltipLabel->text(), QStringLiteral("Save channel list:"));
        QCOMPARE(box.SaveChannelButton->text(), QStringLiteral("Save      "));
        QCOMPARE(box.SaveSucceedTootipLabel->text(),
                 QStringLiteral("Your channel list has been saved as:"));
    }
};

// A class with Q_OBJECT in a source file needs its moc output included in that same file, after
// the class is defined.
TAVELLO_SHELL_TEST_MAIN(InitialViewFormTest)
#include "initial_view_form_test.moc"
