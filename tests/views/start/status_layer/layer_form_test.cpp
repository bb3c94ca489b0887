// The status layer's form against its tables: the frame with the 16:9 box,
// the pages in their order with their layouts and stretch factors, the help
// rows, the fixed settings and the English texts; the chooser's form and
// the found-channel row's.
#include "start/layer.h"
#include "start/load_channel_list_view.h"
#include "start/search_list_item.h"

#include "layer_test_case.h"
#include "service_hosts.h"
#include "shell_test_main.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QTextDocument>

#include <memory>

namespace {

using tavello::test::Stretches;

// The object names of a box layout's items; a spacer is "v" or "h" with
// its size policy in its direction's initial ("hE", "vE", "hP").
QStringList Items(const QBoxLayout *layout) {
    // The result keeps the layout's own item order, so a comparison with an expected list checks
    // position as well as presence. Nested layouts are named but not entered; their contents need
    // a call of their own.
    QStringList items;
    for (int index = 0; index < layout->count(); ++index) {
        QLayoutItem *item = layout->itemAt(index);
        if (QSpacerItem *spacer = item->spacerItem()) {
            // A spacer has no direction of its own, so it is read from the horizontal policy:
            // Minimum there marks a vertical spacer, and any other value a horizontal one. A
            // spacer built with Minimum in both directions would therefore count as vertical.
            const bool vertical = spacer->sizePolicy().horizontalPolicy() == QSizePolicy::Minimum;
            const QSizePolicy::Policy policy = vertical ? spacer->sizePolicy().verticalPolicy()
                                                        : spacer->sizePolicy().horizontalPolicy();
            // Only Expanding gives "E"; every other policy, Fixed and Preferred included, gives
            // "P". A horizontal spacer of Expanding width thus reads "hE", and the narrow gap in
            // the help rows "hP".
            items << QStringLiteral("%1%2")
                         .arg(vertical ? 'v' : 'h')
                         .arg(policy == QSizePolicy::Expanding ? 'E' : 'P');
        } else if (item->widget() != nullptr) {
            items << item->widget()->objectName();
        } else {
            // What is neither spacer nor widget is a nested layout. It appears under its object
            // name, so a row has to be named in the form to be recognised in the expected lists.
            items << item->layout()->objectName();
        }
    }
    return items;
}

QString Href(const QLabel *label) {
    // The pattern works on the label's HTML source and takes the text between the quotes of the
    // first href. Without a match captured(1) is empty, so a comparison with a real address fails
    // instead of passing by accident.
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    return href.match(label->text()).captured(1);
}

QString VisibleText(const QLabel *label) {
    // The document parses the HTML as rich text, so tags vanish and entities are decoded. What
    // remains is what a reader sees, independent of colours or styles inside the anchor.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

} // namespace

// Each slot compares the inherited layer_ with literal values, without showing it or switching its
// mode. Visibility is therefore asked with isHidden(), which reports the widget's own flag even
// while the window is not on screen. Slots ending in _data fill the rows for the slot of the same
// name.
class LayerFormTest : public tavello::test::LayerTestCase {
    Q_OBJECT

private slots:

    void windowIsAFramelessTranslucentDialog() {
        // Masking with the two expected flags first means that further window flags on the layer
        // do not fail the check. Qt::Dialog includes the Window bit, so this also asserts a
        // top-level window.
        QCOMPARE(layer_->windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint),
                 Qt::Dialog | Qt::FramelessWindowHint);
        QVERIFY(layer_->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(layer_->objectName(), QStringLiteral("Layer"));
        // This is the mode before any SetMode call. LayerSwitchTest passes the same 2 to SetMode
        // and finds that no page's contents appear for it, so a new layer starts in a mode without
        // a page.
        QCOMPARE(layer_->GetMode(), 2);
    }

    void frameKeepsTheBoxBetweenCentringSpacers() {
        QCOMPARE(Items(layer_->horizontalLayout_4), (QStringList{"hE", "verticalLayout_7", "hE"}));
        // With stretch 0 beside 10 the outer spacers keep their size hints and the middle takes
        // the rest. That lets the layer place the box purely by resizing the spacers, as
        // LayerGeometryTest checks with real sizes.
        QCOMPARE(Stretches(layer_->horizontalLayout_4), (QList<int>{0, 10, 0}));
        QCOMPARE(Items(layer_->verticalLayout_7), (QStringList{"vE", "RectWidget", "vE"}));
        QCOMPARE(Stretches(layer_->verticalLayout_7), (QList<int>{0, 1, 0}));
        QCOMPARE(layer_->gridLayout->horizontalSpacing(), 0);
        QCOMPARE(layer_->gridLayout->verticalSpacing(), 6);
        QCOMPARE(Items(layer_->horizontalLayout_6), (QStringList{"hE", "verticalLayout_11", "hE"}));
        // The factors are pixel sizes on a 1920x1080 screen: 360 + 1200 + 360 = 1920 across and,
        // for verticalLayout_11 below, 114 + 746 + 220 = 1080 down. The page stack so gets
        // 1200x746 there and keeps its share at other sizes.
        QCOMPARE(Stretches(layer_->horizontalLayout_6), (QList<int>{360, 1200, 360}));
        QCOMPARE(Items(layer_->verticalLayout_11), (QStringList{"vE", "LayerStackedWidget", "vE"}));
        QCOMPARE(Stretches(layer_->verticalLayout_11), (QList<int>{114, 746, 220}));
    }

    void pagesStandInTheirOrder() {
        // Stack positions are not mode numbers: mode 0 scales the heading of noStickPage in
        // LayerSwitchTest, yet that page stands third here. Code that picks a page should go by
        // the widget, not by the mode as an index.
        QStringList pages;
        for (int index = 0; index < layer_->LayerStackedWidget->count(); ++index) {
            pages << layer_->LayerStackedWidget->widget(index)->objectName();
        }
        QCOMPARE(pages,
                 (QStringList{"noTVSignalPage", "loadOKPage", "noStickPage", "loadingListPage",
                              "updatingPage", "updateOKPage", "updateFailPage"}));
        // A stacked widget makes the first page added its current one, and no switch has happened
        // yet, so this follows from the order above.
        QCOMPARE(layer_->LayerStackedWidget->currentWidget(), layer_->noTVSignalPage);
    }

    // The items and stretches columns run in parallel, one factor for each spacer, widget or
    // nested row. Only the ratios count, yet the sums stay near the 746 that the frame gives the
    // stack, between 745 and 760, so a factor is roughly a pixel at 1920x1080.
    void pageLayouts_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QList<int>>("stretches");
        // Two of the items are nested rows: horizontalLayout_8 holds the two columns of options
        // and horizontalLayout_11 the help row. The four pages with a help row all end with 36 for
        // that row and 24 for the space under it.
        QTest::newRow("noTVSignalPage")
            << "noTVSignalPage"
            << "gridLayout_4"
            << "verticalLayout_3"
            << QStringList{"vE", "noSignalHead",       "vE", "noSignalSub",
                           "vE", "horizontalLayout_8", "vE", "horizontalLayout_11",
                           "vE"}
            << QList<int>{242, 52, 64, 24, 47, 129, 127, 36, 24};
        // The row with the close button comes first here. Its factors and those of its neighbours,
        // 106 + 40 + 96, add up to 242, the space other pages leave above their heading, so
        // headings stand at nearly the same height on each page.
        QTest::newRow("loadOKPage")
            << "loadOKPage"
            << "gridLayout_5"
            << "verticalLayout_8"
            << QStringList{"vE", "horizontalLayout_5", "vE", "OKHead", "vE", "OKPic", "vE", "OKSub",
                           "vE"}
            << QList<int>{106, 40, 96, 52, 56, 110, 70, 25, 205};
        // The factors equal those of loadOKPage, but the page has its own layouts and widgets, so
        // a change to one page has to be repeated in the other to keep them alike.
        QTest::newRow("updateOKPage")
            << "updateOKPage"
            << "gridLayout_8"
            << "verticalLayout_12"
            << QStringList{"vE", "horizontalLayout_10", "vE", "updateOKHead", "vE", "updateOKPic",
                           "vE", "updateOKSub",         "vE"}
            << QList<int>{106, 40, 96, 52, 56, 110, 70, 25, 205};
        // Here the factors add up to exactly 746: 242 + 52 + 46 + 110 + 70 + 28 + 138 + 36 + 24.
        QTest::newRow("noStickPage")
            << "noStickPage"
            << "gridLayout_2"
            << "verticalLayout_5"
            << QStringList{"vE", "noStickHead",         "vE", "noStickPic", "vE", "noStickSub",
                           "vE", "horizontalLayout_16", "vE"}
            << QList<int>{242, 52, 46, 110, 70, 28, 138, 36, 24};
        // The page has two nested rows: horizontalLayout_13 with the name of the list being loaded
        // and horizontalLayout_20 with the help texts, which makes eleven items instead of nine.
        QTest::newRow("loadingListPage")
            << "loadingListPage"
            << "gridLayout_7"
            << "verticalLayout_9"
            << QStringList{"vE", "loadingHead",         "vE", "signalPic",
                           "vE", "loadingSub",          "vE", "horizontalLayout_13",
                           "vE", "horizontalLayout_20", "vE"}
            << QList<int>{242, 52, 42, 129, 46, 26, 10, 50, 90, 36, 24};
        // This page has no help row. Its one nested row, horizontalLayout_7, holds the progress
        // bar, whose thickness comes from the factor 29.
        QTest::newRow("updatingPage")
            << "updatingPage"
            << "gridLayout_3"
            << "verticalLayout_4" << QStringList{"vE", "updatingHead", "vE", "horizontalLayout_7",
                                                 "vE", "updatingSub",  "vE"}
            << QList<int>{242, 114, 52, 29, 72, 26, 214};
        // The nested rows are horizontalLayout_3 with the Update button and horizontalLayout_21
        // with the help texts.
        QTest::newRow("updateFailPage")
            << "updateFailPage"
            << "gridLayout_9"
            << "verticalLayout_6"
            << QStringList{"vE", "updateFailHead",      "vE", "failPic",
                           "vE", "updateFailSub",       "vE", "horizontalLayout_3",
                           "vE", "horizontalLayout_21", "vE"}
            << QList<int>{242, 52, 46, 110, 60, 62, 40, 60, 15, 36, 24};
    }
    void pageLayouts() {
        QFETCH(QString, page);
        QFETCH(QString, grid);
        QFETCH(QString, box);
        QFETCH(QStringList, items);
        QFETCH(QList<int>, stretches);
        // The lookup is by object name and searches the whole layer. QVERIFY leaves the slot on a
        // null result, so a renamed page gives a failed check rather than a crash in the lines
        // below.
        auto *widget = layer_->findChild<QWidget *>(page);
        QVERIFY(widget != nullptr);
        auto *gridLayout = qobject_cast<QGridLayout *>(widget->layout());
        QVERIFY(gridLayout != nullptr);
        QCOMPARE(gridLayout->objectName(), grid);
        // A default QMargins is zero on all four sides. Margins left to the style would shrink the
        // box and shift everything the factors place.
        QCOMPARE(gridLayout->contentsMargins(), QMargins());
        // The page's box sits in the first cell of the grid. If a plain widget stood there,
        // layout() would return null, the cast would pass it on and the next check would stop the
        // slot.
        auto *boxLayout = qobject_cast<QBoxLayout *>(gridLayout->itemAtPosition(0, 0)->layout());
        QVERIFY(boxLayout != nullptr);
        QCOMPARE(boxLayout->objectName(), box);
        // Gaps between the items come from spacers with their own factors; any extra spacing would
        // be added to them and distort the proportions.
        QCOMPARE(boxLayout->spacing(), 0);
        QCOMPARE(Items(boxLayout), items);
        QCOMPARE(Stretches(boxLayout), stretches);
    }

    void rowsInsideThePages() {
        QCOMPARE(Items(layer_->horizontalLayout_8),
                 (QStringList{"hE", "verticalLayout_15", "hE", "verticalLayout_17", "hE"}));
        // The factors divide the stack's 1200: 231 + 357 + 24 + 357 + 231. Two equal columns of
        // 357 stand around a gap of 24.
        QCOMPARE(Stretches(layer_->horizontalLayout_8), (QList<int>{231, 357, 24, 357, 231}));
        QCOMPARE(Items(layer_->verticalLayout_15),
                 (QStringList{"horizontalLayout_9", "horizontalLayout"}));
        // 69 for the text and 60 for the button make 129, the factor that noTVSignalPage gives
        // this row.
        QCOMPARE(Stretches(layer_->verticalLayout_15), (QList<int>{69, 60}));
        QCOMPARE(Items(layer_->horizontalLayout_9),
                 (QStringList{"verticalLayout", "verticalLayout_16"}));
        // 30 for the narrow column with label_1 and 327 for the texts make up the column's 357.
        QCOMPARE(Stretches(layer_->horizontalLayout_9), (QList<int>{30, 327}));
        QCOMPARE(Items(layer_->verticalLayout), (QStringList{"label_1", "vE"}));
        QCOMPARE(Items(layer_->verticalLayout_16),
                 (QStringList{"noSignalLeftSub2", "noSignalLeftSub3"}));
        QCOMPARE(Items(layer_->horizontalLayout), (QStringList{"ChannelsearchButton", "hE"}));
        // The right column is built like the left one, with label_6 and ChangelistButton in the
        // places of label_1 and ChannelsearchButton.
        QCOMPARE(Items(layer_->verticalLayout_17),
                 (QStringList{"horizontalLayout_2", "horizontalLayout_12"}));
        QCOMPARE(Items(layer_->verticalLayout_2), (QStringList{"label_6", "vE"}));
        QCOMPARE(Items(layer_->verticalLayout_18),
                 (QStringList{"noSignalRightSub2", "noSignalRightSub3"}));
        QCOMPARE(Items(layer_->horizontalLayout_12), (QStringList{"ChangelistButton", "hE"}));
        QCOMPARE(Items(layer_->horizontalLayout_5), (QStringList{"hE", "closeButton", "hE"}));
        // Again out of 1200: 1120 before the button, 40 for it and 40 after it, which puts it near
        // the right edge.
        QCOMPARE(Stretches(layer_->horizontalLayout_5), (QList<int>{1120, 40, 40}));
        QCOMPARE(Items(layer_->horizontalLayout_10), (QStringList{"hE", "closeButton_2", "hE"}));
        QCOMPARE(Items(layer_->horizontalLayout_13), (QStringList{"hE", "listName", "hE"}));
        QCOMPARE(Stretches(layer_->horizontalLayout_13), (QList<int>{313, 574, 313}));
        QCOMPARE(Items(layer_->horizontalLayout_7), (QStringList{"hE", "updateProgress", "hE"}));
        QCOMPARE(Items(layer_->horizontalLayout_3), (QStringList{"hE", "updateButton", "hE"}));
        // The first text line is centred vertically while the number and the second line stick to
        // the top.
        QCOMPARE(layer_->label_1->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QCOMPARE(layer_->noSignalLeftSub2->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        QCOMPARE(layer_->noSignalLeftSub3->alignment(), Qt::AlignLeft | Qt::AlignTop);
    }

    // n is the suffix shared by the widgets of one help row. The layouts are listed from the
    // outside in: the whole row, the part after the help button, and the group of four labels.
    void helpRows_data() {
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("layouts");
        QTest::newRow("6") << 6 << "noTVSignalPage"
                           << QStringList{"horizontalLayout_11", "horizontalLayout_14",
                                          "horizontalLayout_15"};
        QTest::newRow("7") << 7 << "noStickPage"
                           << QStringList{"horizontalLayout_16", "horizontalLayout_17",
                                          "horizontalLayout_18"};
        QTest::newRow("9") << 9 << "loadingListPage"
                           << QStringList{"horizontalLayout_20", "horizontalLayout_24",
                                          "horizontalLayout_25"};
        QTest::newRow("10") << 10 << "updateFailPage"
                            << QStringList{"horizontalLayout_21", "horizontalLayout_26",
                                           "horizontalLayout_27"};
    }
    void helpRows() {
        QFETCH(int, n);
        QFETCH(QString, page);
        QFETCH(QStringList, layouts);
        // The search starts at the page, not at the layer, so a row built with the right names but
        // placed on another page is not found.
        auto *pageWidget = layer_->findChild<QWidget *>(page);
        auto *outer = pageWidget->findChild<QBoxLayout *>(layouts[0]);
        auto *inner = pageWidget->findChild<QBoxLayout *>(layouts[1]);
        auto *labels = pageWidget->findChild<QBoxLayout *>(layouts[2]);
        QVERIFY(outer && inner && labels);
        const QString suffix = QStringLiteral("_%1").arg(n);
        // Items() names nested layouts, so finding layouts[1] here and layouts[2] further down
        // proves the nesting as well as the order.
        QCOMPARE(Items(outer), (QStringList{"hE", "HelpButton" + suffix, layouts[1]}));
        QCOMPARE(Stretches(outer), (QList<int>{20, 36, 1024}));
        QCOMPARE(outer->spacing(), 6);
        // The "hP" gap does not expand while the "hE" at the end does, so the labels stay close to
        // the text button and spare width collects on the right.
        QCOMPARE(Items(inner), (QStringList{"helpTextButton" + suffix, "hP", layouts[2], "hE"}));
        QCOMPARE(Items(labels),
                 (QStringList{"helpLabel1" + suffix, "Tavello_TV_Link" + suffix,
                              "helpLabel2" + suffix, "customer_account_link" + suffix}));

        auto *helpButton = pageWidget->findChild<QPushButton *>("HelpButton" + suffix);
        // The help button is disabled and without text, so it takes no clicks; helpTextButton
        // beside it is the one that opens the help texts.
        QVERIFY(!helpButton->isEnabled());
        QVERIFY(helpButton->text().isEmpty());
        auto *textButton = pageWidget->findChild<QPushButton *>("helpTextButton" + suffix);
        QVERIFY(textButton->isFlat());
        QVERIFY(textButton->font().underline());
        QCOMPARE(textButton->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(textButton->text(), QStringLiteral("Require assistance?"));

        // The expected addresses are put together from the configured host, so the check follows
        // that setting instead of a literal.
        const QString host = ServiceWebHost();
        auto *home = pageWidget->findChild<QLabel *>("Tavello_TV_Link" + suffix);
        auto *account = pageWidget->findChild<QLabel *>("customer_account_link" + suffix);
        QCOMPARE(Href(home), "https://" + host + "/");
        QCOMPARE(VisibleText(home), host);
        QCOMPARE(Href(account), "https://" + host + "/meinkonto");
        QCOMPARE(VisibleText(account), QStringLiteral("customer account"));
        for (QLabel *link : {home, account}) {
            // With this set, QLabel opens the address itself and needs no slot for its
            // linkActivated signal.
            QVERIFY(link->openExternalLinks());
            QVERIFY(link->font().underline());
            QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
            // The colour is set twice with slightly different values: the style sheet's rgb(132,
            // 188, 52) is #84bc34, while the anchor in the text carries #85bd33. Changing one
            // leaves the other as it was.
            QCOMPARE(link->styleSheet(), QStringLiteral("color: rgb(132, 188, 52);"));
            QVERIFY(link->text().contains("color:#85bd33"));
            // The links start hidden by their own flag; a click on the text button shows them.
            // isVisible() would prove nothing here, being false for any child of a window not
            // shown.
            QVERIFY(link->isHidden());
        }
        // Read in row order the four labels form one sentence, with the host and "customer
        // account" as the links inside it.
        QCOMPARE(pageWidget->findChild<QLabel *>("helpLabel1" + suffix)->text(),
                 QStringLiteral("Find additional information on our website"));
        QCOMPARE(pageWidget->findChild<QLabel *>("helpLabel2" + suffix)->text(),
                 QStringLiteral("and in your"));
    }

    void fixedSettings() {
        QCOMPARE(layer_->updateProgress->minimum(), 0);
        // The bar runs to 200, not 100, so code that reports percentages has to scale them.
        QCOMPARE(layer_->updateProgress->maximum(), 200);
        // The initial 6 differs from the 10 that ResetUpdateProgress() leaves, as LayerSwitchTest
        // shows.
        QCOMPARE(layer_->updateProgress->value(), 6);
        QVERIFY(!layer_->updateProgress->isTextVisible());
        QCOMPARE(layer_->updateProgress->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
        QCOMPARE(layer_->listName->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
        // GetText() returns the name as it was set, apart from the text shown, which may be cut to
        // the width.
        QVERIFY(layer_->listName->GetText().isEmpty());
        QCOMPARE(layer_->ChannelsearchButton->sizePolicy().horizontalPolicy(),
                 QSizePolicy::Preferred);
        QCOMPARE(layer_->ChannelsearchButton->sizePolicy().verticalPolicy(),
                 QSizePolicy::Expanding);
        QCOMPARE(layer_->closeButton->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    }

    void englishTexts() {
        // Labels and buttons share one table through their common base QWidget. The trailing
        // blanks of the button texts and the line breaks inside some texts are part of the
        // comparison, and texts expected to be empty are listed too.
        const QList<QPair<QWidget *, QString>> texts = {
            {layer_->noSignalHead, "Sorry, currently no TV-Signal available."},
            {layer_->noSignalSub,
             "In order to view TV programmes again, you have the following options:"},
            {layer_->noSignalLeftSub2, "Check the connection and position"},
            {layer_->noSignalLeftSub3, "of your antenna and perform a"},
            {layer_->ChannelsearchButton, "Channel search      "},
            {layer_->noSignalRightSub2, "In case of a relocation"},
            {layer_->noSignalRightSub3, ""},
            {layer_->ChangelistButton, "Change channel list      "},
            {layer_->OKHead, "It worked out!"},
            {layer_->updateOKHead, "It worked out!"},
            {layer_->OKSub,
             "Your channel list has been loaded successfully. Please enjoy Tavello TV."},
            {layer_->noStickHead, "Oops, no TV-Stick recognized!"},
            {layer_->noStickSub, "Please connect your TV-Stick to a free USB-Port."},
            {layer_->loadingHead, "We are currently loading another channel list..."},
            {layer_->loadingSub, "Please be patient, while we are loading your channel list"},
            {layer_->updatingHead, "We are currently improving \nyour TV experience!"},
            {layer_->updatingSub, "We are updating your player software. This process usually "
                                  "doesn't take long."},
            {layer_->updateOKSub, "The software update was successful. Please enjoy Tavello TV."},
            {layer_->updateFailHead, "Unfortunately, it didn't work!"},
            {layer_->updateFailSub, "The software update was unsuccessful. \nPlease check your "
                                    "internet connection and try again."},
            {layer_->updateButton, "Update      "},
            {layer_->closeButton, ""},
            {layer_->OKPic, ""},
            {layer_->failPic, ""},
        };
        for (const auto &[widget, text] : texts) {
            // Reading "text" as a Qt property serves QLabel and QPushButton alike, without a cast
            // per class.
            const QString shown = widget->property("text").toString();
            // The message carries the widget's name and its actual text, since a failure inside
            // the loop would otherwise not tell which entry it was.
            QVERIFY2(shown == text, qPrintable(widget->objectName() + ": " + shown));
        }
    }

    void chooserStartsHiddenOnTheNoSignalPage() {
        auto *chooser = layer_->findChild<LoadChannelListView *>();
        QVERIFY(chooser != nullptr);
        // As a child of the page the chooser is placed in the page's coordinates and disappears
        // together with it when the stack moves on.
        QCOMPARE(chooser->parentWidget(), layer_->noTVSignalPage);
        QVERIFY(chooser->isHidden());
        QCOMPARE(chooser->ChannelListButton->text(), QStringLiteral("Change channel list:"));
        QListWidget *list = chooser->ChannelListWidget;
        // Hidden bars do not stop scrolling: the wheel still moves the rows, which
        // LayerGeometryTest checks.
        QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!list->showDropIndicator());
        // Per-pixel scrolling makes the scroll bar's range count pixels instead of rows.
        QCOMPARE(list->verticalScrollMode(), QAbstractItemView::ScrollPerPixel);
        QCOMPARE(Items(chooser->verticalLayout),
                 (QStringList{"ChannelListButton", "ChannelListWidget"}));
    }

    void newFoundChannelRowShowsNothing() {
        SearchListItem row(nullptr);
        QVERIFY(row.logoLabel->text().isEmpty());
        // Plain text keeps a channel name containing characters such as "<" or "&" from being read
        // as markup.
        QCOMPARE(row.logoLabel->textFormat(), Qt::PlainText);
        QCOMPARE(row.logoLabel->alignment(), Qt::AlignCenter);
        QCOMPARE(Items(row.verticalLayout), (QStringList{"vE", "logoLabel", "vE"}));
        // This is the row's size before anything resizes it; the centring test in
        // LayerGeometryTest starts from the same 276x69.
        QCOMPARE(row.size(), QSize(276, 69));
    }
};

// The Q_OBJECT class is defined in this source file, so the moc output has to be included after
// it; without that include the meta-object would be missing when linking.
TAVELLO_SHELL_TEST_MAIN(LayerFormTest)
#include "layer_form_test.moc"
