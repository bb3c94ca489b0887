// The status layer's geometry on a real window: the centred 16:9 box, the
// chooser's size and place over the Change-list button and its rows, the
// elided list name, the found-channel row's centring, and the help links
// opening their pages.
#include "start/layer.h"
#include "start/load_channel_list_view.h"
#include "start/search_list_item.h"

#include "layer_test_case.h"
#include "service_hosts.h"
#include "shell_test_main.h"
#include "url_catcher.h"

#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSpacerItem>
#include <QUrl>

#include <memory>

using tavello::test::WaitForPageSwitches;

namespace {

// The value is the size last given to the spacer, not the space it finally occupies. The index has
// to point at a spacer, because spacerItem() is null for widgets and nested layouts.
QSize SpacerSize(QBoxLayout *layout, int index) {
    return layout->itemAt(index)->spacerItem()->sizeHint();
}

} // namespace

// Positions and sizes only settle once the layouts have run in a shown window, so the slots show
// their widget and wait for it before measuring. Expected values are derived from the button's
// real height where fonts or the platform could change it.
class LayerGeometryTest : public tavello::test::LayerTestCase {
    Q_OBJECT

private slots:

    // In each row the box is two pixels wider than the whole part of height * 16 / 9. For
    // 2000x1000 that is 1777 + 2 = 1779; the 221 pixels left over, halved and cut, give 110 on
    // each side. The last two columns repeat the box's left and top as spacer sizes.
    void boxOfTheLayer_data() {
        QTest::addColumn<QSize>("layer");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::newRow("2000x1000") << QSize(2000, 1000) << QRect(110, 0, 1779, 1000) << 110 << 0;
        // The two extra pixels make the box 1922 wide in a layer of 1920, so its left edge and
        // both side spacers come out as -1.
        QTest::newRow("exactly 16:9") << QSize(1920, 1080) << QRect(-1, 0, 1922, 1080) << -1 << 0;
        // Here the width is the limit: 1024 * 9 / 16 = 576, and (768 - 576) / 2 = 96 remains above
        // and below.
        QTest::newRow("taller") << QSize(1024, 768) << QRect(-1, 96, 1026, 576) << -1 << 96;
        // 768 * 16 / 9 is 1365.3, so the box is 1367 wide, one more than the layer. Half of -1 is
        // cut to 0, not rounded down to -1.
        QTest::newRow("1366x768") << QSize(1366, 768) << QRect(0, 0, 1367, 768) << 0 << 0;
    }
    void boxOfTheLayer() {
        QFETCH(QSize, layer);
        QFETCH(QRect, box);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        // The static calculation is checked first and without a window, which separates a wrong
        // formula from a layout that does not follow it.
        QCOMPARE(Layer::CalcVideoRect(QRect(QPoint(0, 0), layer)), box);
        layer_->resize(layer);
        layer_->show();
        QVERIFY(QTest::qWaitForWindowExposed(layer_));
        QCOMPARE(layer_->BackWidget->size(), layer);
        // Positions 0 and 2 are the spacers on either side of the middle item; both get the same
        // size, which centres the box.
        for (int index : {0, 2}) {
            QCOMPARE(SpacerSize(layer_->horizontalLayout_4, index), QSize(horizontal, 0));
            QCOMPARE(SpacerSize(layer_->verticalLayout_7, index), QSize(0, vertical));
        }
        // Rows with a negative spacer check only the size hints. For the others the widget's size
        // follows from the spacers, so it can differ from the box by a pixel: 2000 - 2 * 110 is
        // 1780 against 1779.
        if (horizontal >= 0) {
            QCOMPARE(
                layer_->RectWidget->geometry(),
                QRect(QPoint(horizontal, vertical), layer - QSize(2 * horizontal, 2 * vertical)));
        }
    }

    // heights and up count in button heights: the chooser's total height and how far its top lies
    // above the button's. One list needs header plus one row, 2.0. The reserved name gets no row,
    // so three stored names also give header plus two rows, 3.0.
    void chooserSizeAndPlace_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<double>("heights");
        QTest::addColumn<double>("up");
        QTest::newRow("one") << QStringList{"Küche"} << 2.0 << 0.0;
        QTest::newRow("reserved and two")
            << QStringList{Layer::kFirstScanListName, "b", "A"} << 3.0 << 0.0;
        QTest::newRow("six") << QStringList{"1", "2", "3", "4", "5", "6"} << 3.0 << 0.0;
        // With eight lists the chooser grows to 7.5 and moves up by 4.5. Its lower edge stays 7.5
        // - 4.5 = 3.0 button heights below the button's top, exactly where it is with six.
        QTest::newRow("eight") << QStringList{"1", "2", "3", "4", "5", "6", "7", "8"} << 7.5 << 4.5;
    }
    void chooserSizeAndPlace() {
        QFETCH(QStringList, names);
        QFETCH(double, heights);
        QFETCH(double, up);
        for (const QString &name : names) {
            // The lists have to be stored before the button is clicked, since the click is what
            // fills the chooser.
            GetChnanelListDataBase()->Insert(name, "/" + name);
        }
        QVERIFY(rig_->ShowAt(QSize(1920, 1080), Layer::kNoSignal));
        QTest::mouseClick(layer_->ChangelistButton, Qt::LeftButton);
        QVERIFY(chooser_->isVisible());
        const int h = layer_->ChangelistButton->height();
        // With a height of zero the products below would all be zero and the comparisons would say
        // nothing.
        QVERIFY(h > 0);
        // The chooser is a child of the page, so the button's corner is converted to page
        // coordinates before the two are compared.
        const QPoint p = layer_->ChangelistButton->mapTo(layer_->noTVSignalPage, QPoint());
        QCOMPARE(chooser_->width(), layer_->ChangelistButton->width());
        QCOMPARE(chooser_->height(), int(h * heights));
        // The fraction is cut after the subtraction, not before. With h = 45, for example, up =
        // 4.5 is 202.5, and cutting that first could move the result by a pixel.
        QCOMPARE(chooser_->pos(), QPoint(p.x(), int(p.y() - h * up)));
        QCOMPARE(chooser_->ChannelListButton->height(), h);
        QListWidget *list = chooser_->ChannelListWidget;
        QCOMPARE(list->visualItemRect(list->item(0)).height(), h);
        // A repaint of the layer keeps the chooser where it is.
        layer_->repaint();
        QCOMPARE(chooser_->pos(), QPoint(p.x(), int(p.y() - h * up)));
        QCOMPARE(chooser_->height(), int(h * heights));
    }

    void chooserRowsAndHeaderAtScaleOne() {
        // This chooser stands alone, without layer or stored lists, so scale and heights have to
        // be set by hand. Ten rows of 40 go into a height of 120, of which the header takes 40.
        LoadChannelListView chooser(nullptr);
        chooser.SetScaleFactor(1.0);
        chooser.AddChannelList(QStringLiteral("Küche"));
        for (int row = 0; row < 9; ++row) {
            chooser.AddChannelList(QString::number(row));
        }
        chooser.setFixedSize(300, 3 * 40);
        chooser.ChannelListButton->setFixedHeight(40);
        chooser.SetItemHeight(40);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        QListWidget *list = chooser.ChannelListWidget;
        QCOMPARE(list->visualItemRect(list->item(0)).height(), 40);
        QCOMPARE(list->font().pixelSize(), 24);
        QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::white));
        // Only the end of the sheet is compared, so the rules before the item padding may change
        // without failing this check.
        QVERIFY(list->styleSheet().endsWith(
            "QListWidget#ChannelListWidget::Item{padding:  0px 22px  0px 22px;}"));
        QCOMPARE(chooser.ChannelListButton->styleSheet(),
                 QStringLiteral("font-size: 24px;padding:  14px 22px  14px 22px;"));
        QCOMPARE(chooser.ChannelListButton->font().pixelSize(), 24);
        QVERIFY(!list->verticalScrollBar()->isVisible());
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        // The wheel reaches the further rows, scrolling by pixels.
        const QPoint centre = list->viewport()->rect().center();
        // An angle delta of -120 is one notch of an ordinary wheel towards the user. The event
        // goes to the viewport, which is where an item view receives its mouse and wheel input.
        QWheelEvent wheel(centre, list->viewport()->mapToGlobal(centre), QPoint(0, 0),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(list->viewport(), &wheel);
        QVERIFY(list->verticalScrollBar()->value() > 0);
        // Because scrolling is per pixel, the range is the height of all ten rows less the visible
        // part; a viewport of 80 would give 400 - 80 = 320.
        QCOMPARE(list->verticalScrollBar()->maximum(), 10 * 40 - list->viewport()->height());
    }

    void chosenNameIsElidedAtTheRight() {
        GetChnanelListDataBase()->Insert(QStringLiteral("Wohnzimmer"), QStringLiteral("/w"));
        // At 91 characters the name is too long for the label. It shares its beginning with the
        // other list, and sorted order puts the shorter name first, so it is row 1.
        const QString longName = QStringLiteral("Wohnzimmer ") + QString(80, QLatin1Char('x'));
        GetChnanelListDataBase()->Insert(longName, QStringLiteral("/l"));
        QVERIFY(rig_->ShowAt(QSize(1920, 1080), Layer::kNoSignal));
        QTest::mouseClick(layer_->ChangelistButton, Qt::LeftButton);
        QListWidget *list = chooser_->ChannelListWidget;
        QCOMPARE(list->item(1)->text(), longName);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(1)).center());
        // The mode changes within the click, while the page itself follows only after the switch
        // has been handled, hence the wait before the page is checked.
        QCOMPARE(layer_->GetMode(), int(Layer::kLoadingList));
        QVERIFY(WaitForPageSwitches());
        QCOMPARE(layer_->LayerStackedWidget->currentWidget(), layer_->loadingListPage);
        QCOMPARE(layer_->listName->GetText(), longName);
        // The cut text depends on the label's final width, so the check is retried until the
        // layout has settled. GetText() above still returns the whole name; only the shown text
        // ends in the ellipsis.
        QTRY_VERIFY(layer_->listName->text().endsWith(QChar(0x2026)));
        QVERIFY(layer_->listName->text().startsWith(QStringLiteral("Wohnzimmer x")));
    }

    void helpLinksOpenTheirPages() {
        // The catcher has to exist before the clicks, as it collects the addresses that the labels
        // open.
        tavello::test::UrlCatcher catcher;
        QVERIFY(rig_->ShowAt(QSize(1920, 1080), Layer::kNoStick));
        // The links are hidden until the help texts are opened, so this click comes first; a
        // hidden label could not be clicked.
        QTest::mouseClick(layer_->helpTextButton_7, Qt::LeftButton);
        QVERIFY(layer_->customer_account_link_7->isVisible());
        for (QLabel *link : {layer_->Tavello_TV_Link_7, layer_->customer_account_link_7}) {
            QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        }
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl("https://" + ServiceWebHost() + "/"),
                                            QUrl("https://" + ServiceWebHost() + "/meinkonto")}));
    }

    void foundChannelRowKeepsItsLabelCentred_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("69") << 69;
        QTest::newRow("200") << 200;
    }
    void foundChannelRowKeepsItsLabelCentred() {
        QFETCH(int, height);
        SearchListItem row(nullptr);
        row.logoLabel->setMinimumHeight(40);
        row.logoLabel->setText(QStringLiteral("Tavello Eins HD <&>"));
        row.resize(276, height);
        row.show();
        QVERIFY(QTest::qWaitForWindowExposed(&row));
        // QRect::bottom() is top + height - 1, so the gap under the label is row height - 1 -
        // bottom. A label of 40 in a row of 69 leaves 29 pixels, split into 14 and 15, which is
        // why a difference of 1 is accepted.
        const QRect label = row.logoLabel->geometry();
        // The spacers share the height left; an odd pixel goes to one of them.
        QVERIFY(qAbs(label.top() - (row.height() - 1 - label.bottom())) <= 1);
        // A label filling the whole row would have equal gaps of zero and pass the check above;
        // this rules it out.
        QVERIFY(label.top() > 0);
        QCOMPARE(row.logoLabel->text(), QStringLiteral("Tavello Eins HD <&>"));
    }
};

TAVELLO_SHELL_TEST_MAIN(LayerGeometryTest)
#include "layer_geometry_test.moc"
