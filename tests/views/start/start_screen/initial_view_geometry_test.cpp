// The start screen as a window on a virtual X server: the 16:9 box and its
// four spacers, the save box laid over its button, the result list scrolled
// by the arrows, and the help links opened with a click.
#include "scan/save_channel_list_view.h"
#include "start/initial_view.h"

#include "service_hosts.h"
#include "shell_test_main.h"
#include "start_screen_rig.h"
#include "url_catcher.h"

#include <QListWidget>
#include <QScrollBar>
#include <QSpacerItem>

#include <memory>

namespace {

using tavello::test::ChannelNames;
using tavello::test::StartScreenRig;
using tavello::test::WaitForStartScreenSwitches;

// Gives the size the view last set on a spacer, which may be negative and need not match the space
// the layout really gives it. The item at the index must be a spacer.
QSize PadSize(QBoxLayout *layout, int index) {
    return layout->itemAt(index)->spacerItem()->sizeHint();
}

} // namespace

// These tests need a shown window, since they check real positions, scroll ranges and mouse
// clicks. Each builds its own rig, shows it at a fixed size on a given mode and then polls with
// the QTRY macros, because layout and repaint happen in the event loop.
class InitialViewGeometryTest : public QObject {
    Q_OBJECT

private slots:

    // The expected width is the truncated 16:9 width plus two, one pixel for each side. For 1920 x
    // 800 that is 800 * 16 / 9 = 1422, so 1424; for 1366 x 768 it is 1365, so 1367. At 1000 x 1000
    // the width is the limit: 1002 wide and 562 high, from 562.5.
    void theVideoBoxIsTheLargest16To9BoxOnePixelWider() {
        const struct {
            QSize size;
            QRect box;
        } cases[] = {{QSize(1920, 800), QRect(247, 0, 1424, 800)},
                     {QSize(1000, 1000), QRect(-1, 218, 1002, 562)},
                     {QSize(1920, 1080), QRect(-1, 0, 1922, 1080)},
                     {QSize(1366, 768), QRect(0, 0, 1367, 768)}};
        for (const auto &c : cases) {
            QCOMPARE(InitialView::CalcVideoRect(QRect(QPoint(0, 0), c.size)), c.box);
        }
    }

    // The pads are half of what the box leaves over: (1920 - 1424) / 2 = 248 on the left and the
    // right, and nothing above or below, as the box fills the full height of 800.
    void theFourSpacersFrameTheVideoBox() {
        StartScreenRig rig;
        QVERIFY(rig.ShowAt(QSize(1920, 800), InitialView::kWelcomeSearch));
        InitialView &view = rig.view;
        QCOMPARE(PadSize(view.horizontalLayout_24, 0), QSize(248, 0));
        QCOMPARE(PadSize(view.horizontalLayout_24, 2), QSize(248, 0));
        QCOMPARE(PadSize(view.verticalLayout_13, 0), QSize(0, 0));
        QCOMPARE(PadSize(view.verticalLayout_13, 2), QSize(0, 0));
        QTRY_COMPARE(view.RectWidget->geometry(), QRect(248, 0, 1424, 800));
        // At 1920 x 1080 the box is one pixel wider on each side than the
        // window: the side pads are -1.
        view.resize(1920, 1080);
        // (1920 - 1922) / 2 = -1. The spacer has to keep the negative value, so it must not be
        // clamped to 0.
        QTRY_COMPARE(PadSize(view.horizontalLayout_24, 0), QSize(-1, 0));
        QCOMPARE(PadSize(view.verticalLayout_13, 2), QSize(0, 0));
    }

    void theSaveBoxLiesOverItsButton() {
        StartScreenRig rig;
        InitialView &view = rig.view;
        // The box takes its size from the height of this button, so the height is fixed before the
        // window is shown: 45 gives 45 * 10 = 450 wide and 45 * 7 / 3 = 105 high.
        view.Search_SaveListButton->setFixedHeight(45);
        QVERIFY(rig.ShowAt(QSize(1920, 1080), InitialView::kSearchSucceed));
        view.Search_SaveListButton->click();
        QTRY_VERIFY(rig.saveBox->isVisible());
        QCOMPARE(rig.saveBox->size(), QSize(450, 105));
        QTRY_COMPARE(rig.saveBox->pos(), view.Search_SaveListButton->pos());
        QCOMPARE(rig.saveBox->stackedWidget->currentWidget(), rig.saveBox->InputPage);
        QVERIFY(rig.saveBox->ChannelListNameLineEdit->isVisible());
        QVERIFY(!rig.saveBox->ShowPage->isVisible());
        // The box follows its button on every repaint.
        view.Search_SaveListButton->setFixedHeight(60);
        // The button grows after the box is already open; 60 gives 600 x 140 by the same ratio,
        // without a second click.
        QTRY_COMPARE(rig.saveBox->size(), QSize(600, 140));
    }

    void theArrowsScrollTheResultListRowByRow() {
        StartScreenRig rig;
        InitialView &view = rig.view;
        QVERIFY(rig.ShowAt(QSize(1920, 1080), InitialView::kWelcomeSearch));
        view.ChannelsearchButton->click();
        QVERIFY(WaitForStartScreenSwitches());
        // The two records bring 8 and 4 names, so the result list ends with 12 rows and its last
        // index is 11.
        rig.Feed(60, ChannelNames(8));
        rig.Feed(100, ChannelNames(4));
        QVERIFY(WaitForStartScreenSwitches());
        QListWidget *list = view.SearchSucceedListWidget;
        QTRY_VERIFY(list->isVisible());
        QScrollBar *bar = list->horizontalScrollBar();
        QCOMPARE(bar->value(), 0);
        QVERIFY(view.rightButton->styleSheet().contains("arrow-right.png"));
        int clicks = 0;
        int last = bar->value();
        // An empty style sheet on the button means that there is nothing more to scroll to, which
        // ends the loop. The limit of 20 clicks keeps a button that never loses its image from
        // hanging the test.
        while (!view.rightButton->styleSheet().isEmpty() && clicks < 20) {
            view.rightButton->click();
            ++clicks;
            QVERIFY(view.leftButton->styleSheet().contains("arrow-left.png"));
            // A click that keeps the arrow image but does not move the list would fail here at
            // once.
            QVERIFY(bar->value() > last);
            last = bar->value();
        }
        // More than one click shows that a step does not jump to the end; fewer than 12 shows that
        // the end is reached before the last row has become the first one in view.
        QVERIFY(clicks > 1 && clicks < 12);
        // The last row is in view (scrolling stops within a pixel of it).
        QVERIFY(list->visualItemRect(list->item(11)).left() < list->viewport()->width());
        QVERIFY(bar->value() >= bar->maximum() - 1);
        // Back to the first row: the left image goes, the right comes back.
        clicks = 0;
        while (!view.leftButton->styleSheet().isEmpty() && clicks < 20) {
            view.leftButton->click();
            ++clicks;
            QVERIFY(view.rightButton->styleSheet().contains("arrow-right.png"));
        }
        QCOMPARE(bar->value(), 0);
    }

    // The catcher collects the addresses that the labels hand to the desktop, so no browser is
    // opened.
    void aClickOnAHelpLinkOpensTheWebSite() {
        tavello::test::UrlCatcher catcher;
        StartScreenRig rig;
        InitialView &view = rig.view;
        QVERIFY(rig.ShowAt(QSize(1920, 1080), InitialView::kSearchSucceed));
        // The link labels stay hidden until the help text is clicked, and a hidden label has no
        // usable place to click on.
        view.helpTextButton_3->click();
        QTRY_VERIFY(view.Tavello_TV_Link_3->isVisible());
        QLabel *link = view.Tavello_TV_Link_3;
        // Only a click on the link's own text opens it. A point 4 pixels from the left at half
        // height hits the first letter even when the label is wider than its text.
        QTest::mouseClick(link, Qt::LeftButton, Qt::NoModifier, QPoint(4, link->height() / 2));
        QTRY_COMPARE(catcher.urls.size(), 1);
        QCOMPARE(catcher.urls.first().host(), ServiceWebHost());
        QCOMPARE(catcher.urls.first().scheme(), QStringLiteral("https"));
        QLabel *account = view.customer_account_link_3;
        QTest::mouseClick(account, Qt::LeftButton, Qt::NoModifier,
                          QPoint(4, account->height() / 2));
        QTRY_COMPARE(catcher.urls.size(), 2);
        QCOMPARE(catcher.urls.last().path(), QStringLiteral("/meinkonto"));
    }
};

// The moc output below has to follow the class, as it defines the code behind Q_OBJECT.
TAVELLO_SHELL_TEST_MAIN(InitialViewGeometryTest)
#include "initial_view_geometry_test.moc"
