// The channels button: its form, its fixed button size, its text in both
// languages and its click.
#include "channels_bt.h"

#include "player_fixture.h"
#include "shell_test_main.h"

#include <QGridLayout>
#include <QSignalSpy>
#include <QTest>

// Qt Test runs each private slot as a test of its own, so every slot builds a new button and none
// relies on another. The class has Q_OBJECT in a source file, which is why the generated moc file
// is included at the end.
class ChannelsBtTest : public QObject {
    Q_OBJECT

private slots:
    void formAsBuilt() {
        ChannelsBt button;
        QCOMPARE(button.objectName(), QStringLiteral("ChannelsBt"));
        QCOMPARE(button.size(), QSize(235, 61));
        QCOMPARE(button.cursor().shape(), Qt::PointingHandCursor);
        QVERIFY(button.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(button.windowType(), Qt::Dialog);
        QVERIFY(button.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(!button.autoFillBackground());
        QCOMPARE(button.gridLayout->spacing(), 0);
        QCOMPARE(button.gridLayout->contentsMargins(), QMargins());
        QCOMPARE(button.pushButton->objectName(), QStringLiteral("pushButton"));
        QVERIFY(button.pushButton->isFlat());
        QCOMPARE(button.pushButton->text(), QStringLiteral("CHANNELS"));
        QCOMPARE(button.windowTitle(), QStringLiteral("ChannelsBt"));
    }

    void aNameGivenBeforeTheFormIsKept() {
        QWidget widget;
        widget.setObjectName(QStringLiteral("LeftChannelsButton"));
        // The form is applied to a plain widget here, because ChannelsBt has its form, and with it
        // the default name, as soon as it is constructed.
        Ui_ChannelsBt form;
        form.setupUi(&widget);
        QCOMPARE(widget.objectName(), QStringLiteral("LeftChannelsButton"));
    }

    void buttonKeepsItsSizeInAResizedWidget() {
        ChannelsBt button;
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        button.resize(400, 200);
        // The window system may apply the new size later, so the comparison is retried. The inner
        // button has to stay at 230 x 61 although the widget around it has grown.
        QTRY_COMPARE(button.size(), QSize(400, 200));
        QCOMPARE(button.pushButton->size(), QSize(230, 61));
    }

    void textFollowsTheDisplayLanguage() {
        tavello::test::PlayerFixture fixture;
        KvPlayerManager *manager = fixture.Init();
        ChannelsBt button;
        manager->SetOsdLanguage(KvPlayerManager::kGerman);
        // The test asks for the new texts itself after each change of language. The fixture is
        // declared before the button, so the button is destroyed first.
        button.RetranslateTexts();
        QCOMPARE(button.pushButton->text(), QStringLiteral("SENDER"));
        manager->SetOsdLanguage(KvPlayerManager::kEnglish);
        button.RetranslateTexts();
        QCOMPARE(button.pushButton->text(), QStringLiteral("CHANNELS"));
    }

    void clickIsReported() {
        ChannelsBt button;
        QSignalSpy clicked(&button, &ChannelsBt::ButtonClickedSig);
        // The click goes to the inner push button, while the spy listens to the outer widget, so
        // the count proves that the click is passed on.
        QTest::mouseClick(button.pushButton, Qt::LeftButton);
        QCOMPARE(clicked.count(), 1);
    }
};

TAVELLO_SHELL_TEST_MAIN(ChannelsBtTest)

#include "channels_bt_test.moc"
