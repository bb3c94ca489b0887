// The no-signal overlay as the main window uses it: its form and texts,
// the centred 16:9 area for the overlay's sizes, the fonts of a scale
// factor, and the help line revealed by "Require assistance?" and hidden by
// a click elsewhere, with its links opening their pages.
#include "overlays/player/no_signal_layer.h"

#include "service_hosts.h"
#include "shell_test_main.h"
#include "status_screens_fixture.h"
#include "url_catcher.h"

#include <QSpacerItem>
#include <QUrl>

#include <memory>

using tavello::test::Stretches;

// QTest runs init and cleanup around each test function and each data row, so every case starts
// with a fresh overlay that has no scale set and its help line closed.
class NoSignalLayerTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        // The fixture comes first and goes last, so the overlay lives entirely within it; cleanup
        // resets the two in the opposite order for the same reason.
        fixture_ = std::make_unique<tavello::test::StatusLayerFixture>();
        overlay_ = std::make_unique<NoSignalLayer>();
    }
    void cleanup() {
        overlay_.reset();
        fixture_.reset();
    }

    void formAndTexts() {
        // The flags are masked first, so other window flags the overlay may carry do not matter
        // here.
        QCOMPARE(overlay_->windowFlags() & (Qt::Dialog | Qt::FramelessWindowHint),
                 Qt::Dialog | Qt::FramelessWindowHint);
        QVERIFY(overlay_->testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(overlay_->hasMouseTracking());
        // The outer items of these first two layouts have stretch 0 and get their width or height
        // from their spacers, which areaAndPads checks.
        QCOMPARE(Stretches(overlay_->horizontalLayout_4), (QList<int>{0, 10, 0}));
        QCOMPARE(Stretches(overlay_->verticalLayout_7), (QList<int>{0, 1, 0}));
        // These stretches are pixels of a 1920x1080 picture: 360 + 1200 + 360 = 1920 across and,
        // in the next line, 114 + 746 + 220 = 1080 down. Changing one number shifts the
        // proportions of the others.
        QCOMPARE(Stretches(overlay_->horizontalLayout_6), (QList<int>{360, 1200, 360}));
        QCOMPARE(Stretches(overlay_->verticalLayout_11), (QList<int>{114, 746, 220}));
        QCOMPARE(Stretches(overlay_->verticalLayout_4),
                 (QList<int>{242, 52, 64, 120, 207, 36, 24}));
        QCOMPARE(Stretches(overlay_->horizontalLayout_17), (QList<int>{20, 36, 1024}));
        QCOMPARE(overlay_->horizontalLayout_18->count(), 4);
        QCOMPARE(overlay_->horizontalLayout_19->count(), 4);
        QVERIFY(!overlay_->HelpButton->isEnabled());
        QVERIFY(overlay_->helpTextButton->isFlat());
        QCOMPARE(overlay_->noSignalSub->alignment(), Qt::AlignHCenter | Qt::AlignTop);

        QCOMPARE(overlay_->noSignalHead->text(),
                 QStringLiteral("Sorry, currently no TV-Signal available."));
        QCOMPARE(overlay_->noSignalSub->text(),
                 QStringLiteral("Please check the connection between your TV stick and the "
                                "antenna. \nIn addition, you can try to change the position of "
                                "the antenna \nin order to view this programme again."));
        QCOMPARE(overlay_->helpTextButton->text(), QStringLiteral("Require assistance?"));
        QVERIFY(overlay_->HelpButton->text().isEmpty());
        // The host is asked for rather than written out, so the link checks hold for whichever
        // host the build uses.
        const QString host = ServiceWebHost();
        QVERIFY(overlay_->Tavello_TV_Link->text().contains("href=\"https://" + host + "/\""));
        QVERIFY(overlay_->Tavello_TV_Link->text().contains(">" + host + "<"));
        QVERIFY(overlay_->customer_account_link->text().contains("href=\"https://" + host +
                                                                 "/meinkonto\""));
        QVERIFY(overlay_->customer_account_link->text().contains(">customer account<"));
        for (QLabel *link : {overlay_->Tavello_TV_Link, overlay_->customer_account_link}) {
            QVERIFY(link->openExternalLinks());
            QCOMPARE(link->styleSheet(), QStringLiteral("color: rgb(132, 188, 52);"));
            // isHidden is used because the overlay has not been shown yet: isVisible would be
            // false for every child, whereas isHidden is true only for a child that was hidden
            // itself.
            QVERIFY(link->isHidden());
        }
        QVERIFY(overlay_->helpLabel1->isHidden());
        QVERIFY(overlay_->helpLabel2->isHidden());
    }

    // An overlay made in English follows a change of the display language.
    void textsFollowTheDisplayLanguage() {
        QCOMPARE(overlay_->noSignalHead->text(),
                 QStringLiteral("Sorry, currently no TV-Signal available."));
        // The labels already hold English text at this point, so the manager's language is
        // switched first and RetranslateTexts then has to replace what they hold.
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
        overlay_->RetranslateTexts();
        QCOMPARE(overlay_->noSignalHead->text(),
                 QStringLiteral("Leider ist derzeit kein TV-Signal verfügbar."));
        QVERIFY(overlay_->customer_account_link->text().contains(">Kundenkonto<"));
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kEnglish);
        // Going back to English shows that the texts are looked up anew each time and not
        // translated from what the label last held.
        overlay_->RetranslateTexts();
        QCOMPARE(overlay_->noSignalHead->text(),
                 QStringLiteral("Sorry, currently no TV-Signal available."));
    }

    // Each pad is half of what the overlay has over the area. For 1024x768 that is (1024 - 1026) /
    // 2 = -1 across and (768 - 576) / 2 = 96 down; for 2560x1080 it is (2560 - 1922) / 2 = 319
    // across. The area may be a pixel or two wider than the overlay, hence the negative pads. For
    // 1366x768 the difference of -1 halves to 0 in integer division.
    void areaAndPads_data() {
        QTest::addColumn<QSize>("overlay");
        QTest::addColumn<QSize>("area");
        QTest::addColumn<int>("horizontal");
        QTest::addColumn<int>("vertical");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(1922, 1080) << -1 << 0;
        QTest::newRow("1024x768") << QSize(1024, 768) << QSize(1026, 576) << -1 << 96;
        QTest::newRow("2560x1080") << QSize(2560, 1080) << QSize(1922, 1080) << 319 << 0;
        QTest::newRow("1366x768") << QSize(1366, 768) << QSize(1367, 768) << 0 << 0;
    }
    void areaAndPads() {
        QFETCH(QSize, overlay);
        QFETCH(QSize, area);
        QFETCH(int, horizontal);
        QFETCH(int, vertical);
        QCOMPARE(NoSignalLayer::CalcVideoRect(overlay.width(), overlay.height()).size(), area);
        overlay_->resize(overlay);
        overlay_->show();
        // The sizes and positions below are only settled once the shown window has been laid out.
        QVERIFY(QTest::qWaitForWindowExposed(overlay_.get()));
        QCOMPARE(overlay_->BackWidget->size(), overlay);
        // Items 0 and 2 are the spacers on either side of the middle item. Both must have the same
        // size, or the area would not be centred.
        for (int index : {0, 2}) {
            QCOMPARE(overlay_->horizontalLayout_4->itemAt(index)->spacerItem()->sizeHint(),
                     QSize(horizontal, 0));
            QCOMPARE(overlay_->verticalLayout_7->itemAt(index)->spacerItem()->sizeHint(),
                     QSize(0, vertical));
        }
        // The position is compared only where there is a real margin; for a pad of 0 or -1 the
        // spacer's size hint is the whole check.
        if (horizontal > 0) {
            QCOMPARE(overlay_->RectWidget->x(), horizontal);
        }
        if (vertical > 0) {
            QCOMPARE(overlay_->RectWidget->y(), vertical);
        }
    }

    // The base sizes are 50, 24 and 20 pixels, multiplied by the scale. At 2/3 the head comes to
    // 33.3 and the help line to 13.3, expected as 33 and 13.
    void fontsFollowTheScale_data() {
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("head");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("help");
        QTest::newRow("0.5") << 0.5 << 25 << 12 << 10;
        QTest::newRow("2/3") << 2.0 / 3.0 << 33 << 16 << 13;
        QTest::newRow("1") << 1.0 << 50 << 24 << 20;
    }
    void fontsFollowTheScale() {
        QFETCH(double, scale);
        QFETCH(int, head);
        QFETCH(int, sub);
        QFETCH(int, help);
        // The scale is set while the overlay is still hidden, so the showing further down must
        // keep it and not fall back to the size for scale 1.
        overlay_->SetScaleFactor(scale);
        const auto sheet = [](int pixels) {
            return QStringLiteral("font-size: %1px;").arg(pixels);
        };
        QCOMPARE(overlay_->noSignalHead->styleSheet(), sheet(head));
        QCOMPARE(overlay_->noSignalSub->styleSheet(), sheet(sub));
        const QList<QWidget *> helpLine = {overlay_->HelpButton, overlay_->helpTextButton,
                                           overlay_->helpLabel1, overlay_->Tavello_TV_Link,
                                           overlay_->helpLabel2, overlay_->customer_account_link};
        for (QWidget *widget : helpLine) {
            QCOMPARE(widget->styleSheet(), sheet(help));
        }
        overlay_->show();
        QVERIFY(QTest::qWaitForWindowExposed(overlay_.get()));
        // The style sheet text alone does not prove the size took effect. The font is read after
        // showing, when Qt has applied the sheet to the widget.
        QCOMPARE(overlay_->noSignalHead->font().pixelSize(), head);
    }

    // With no scale ever set, showing gives the head 50 pixels, the size for scale 1. After that
    // the last scale has to survive a hide.
    void showingAgainReappliesTheLastScale() {
        overlay_->show();
        QCOMPARE(overlay_->noSignalHead->styleSheet(), QStringLiteral("font-size: 50px;"));
        overlay_->SetScaleFactor(0.5);
        overlay_->hide();
        // Emptying the sheet while hidden makes sure that the 25 pixels found afterwards were
        // written by the showing and are not left over from SetScaleFactor.
        overlay_->noSignalHead->setStyleSheet(QString());
        overlay_->show();
        QCOMPARE(overlay_->noSignalHead->styleSheet(), QStringLiteral("font-size: 25px;"));
    }

    void helpLineOpensOnTheButtonAndClosesOnAClickElsewhere() {
        overlay_->resize(1920, 1080);
        overlay_->show();
        QVERIFY(QTest::qWaitForWindowExposed(overlay_.get()));
        QTest::mouseClick(overlay_->helpTextButton, Qt::LeftButton);
        QVERIFY(overlay_->customer_account_link->isVisible());
        // The second click must not close the line again: the button only opens it and is no
        // toggle.
        QTest::mouseClick(overlay_->helpTextButton, Qt::LeftButton);
        QVERIFY(overlay_->helpLabel1->isVisible());

        // The catcher has to exist before the links are clicked, since it is what collects the
        // addresses they open.
        tavello::test::UrlCatcher catcher;
        for (QLabel *link : {overlay_->Tavello_TV_Link, overlay_->customer_account_link}) {
            // The click goes to the middle of the label because it has to land on the link text
            // itself; a click on the empty part of a label opens nothing.
            QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        }
        // Comparing the whole list also fixes the order and that each link opens its page just
        // once.
        QCOMPARE(catcher.urls, (QList<QUrl>{QUrl("https://" + ServiceWebHost() + "/"),
                                            QUrl("https://" + ServiceWebHost() + "/meinkonto")}));
        // A click on a link does not count as a click elsewhere, so the line is still open.
        QVERIFY(overlay_->helpLabel2->isVisible());

        // A plain label passes the click on to the overlay.
        QTest::mouseClick(overlay_->noSignalHead, Qt::LeftButton);
        QVERIFY(overlay_->helpLabel1->isHidden());
        QVERIFY(overlay_->customer_account_link->isHidden());

        QTest::mouseClick(overlay_->helpTextButton, Qt::LeftButton);
        // Hiding and showing the overlay leaves an opened help line open; only a click elsewhere
        // closes it.
        overlay_->hide();
        overlay_->show();
        QVERIFY(!overlay_->helpLabel1->isHidden());
        // A point in the corner reaches the overlay directly, whereas the click on the head label
        // above had to be passed on by a child.
        QTest::mouseClick(overlay_.get(), Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(overlay_->helpLabel1->isHidden());
    }

private:
    std::unique_ptr<tavello::test::StatusLayerFixture> fixture_;
    std::unique_ptr<NoSignalLayer> overlay_;
};

TAVELLO_SHELL_TEST_MAIN(NoSignalLayerTest)
#include "no_signal_layer_test.moc"
