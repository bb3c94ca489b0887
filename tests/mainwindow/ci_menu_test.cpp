// The CI module's menus and enquiries in the main window: where a menu goes
// (the open menu page, or the dialog that stays hidden over a scan or the
// start screen), which choice a row sends, what Back, Exit and OK do with
// the module ready or not, and what answer an enquiry sends. The MMI
// functions are replaced (--wrap) by a record of their calls.
#include "local_window.h"
#include "menu_page_rows.h"

#include "overlays/ci_ca/ci_menu.h"
#include "overlays/ci_ca/enq_input_message_box.h"

#include "global_application.h"
#include "view_list_items.h"

#include "ciresource/mmi.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSet>
#include <QTest>

#include <vector>

using tavello::test::ClickRow;
using tavello::test::LocalWindow;
using tavello::test::Rows;

namespace {

// The calls that reached the MMI functions, in order.
QStringList g_mmiCalls;

} // namespace

extern "C" {
int __wrap_cimmi_enter_menu_event(void) {
    g_mmiCalls << QStringLiteral("menu");
    return 0;
}
int __wrap_mmi_enter_choice(uint8_t choice) {
    g_mmiCalls << QStringLiteral("choice %1").arg(choice);
    return 0;
}
int __wrap_mmi_close_session(void) {
    g_mmiCalls << QStringLiteral("close");
    return 0;
}
int __wrap_mmi_enter_input(int flag, const uint8_t *text, int length) {
    const QByteArray bytes(reinterpret_cast<const char *>(text), length);
    g_mmiCalls << QStringLiteral("input %1 %2").arg(flag).arg(QString::fromLatin1(bytes.toHex()));
    return 0;
}
}

namespace {

// A module menu: title, subtitle, bottom text and its items; a
// one-character item is a separator.
class ModuleMenu {
public:
    ModuleMenu(const char *title, std::vector<const char *> items) : items_(std::move(items)) {
        menu_.title = Text(title);
        menu_.subTitle = Text("Main menu");
        menu_.bottom = Text("Press OK");
        menu_.itemCount = static_cast<uint8_t>(items_.size());
        for (size_t i = 0; i < items_.size(); ++i) {
            menu_.items[i] = Text(items_[i]);
        }
    }
    menu_t *get() { return &menu_; }

private:
    static mmi_text_t Text(const char *text) {
        return {reinterpret_cast<const uint8_t *>(text), static_cast<uint32_t>(qstrlen(text))};
    }
    std::vector<const char *> items_;
    menu_t menu_{};
};

// Typing, one key event per character with its text (QTest's key clicks
// know only ASCII).
void Type(QWidget *widget, const QString &text) {
    for (const QChar character : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}

} // namespace

class CiMenuTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LocalWindow> local_;
    KvPlayer *window_ = nullptr;
    CiMenu *page_ = nullptr;
    CiMenu *dialog_ = nullptr;
    EnqInputMessageBox *box_ = nullptr;
    // The function whose rows share window_, if any.
    QByteArray sharedBy_;

    void Build() {
        local_.reset();
        local_ = std::make_unique<LocalWindow>();
        QVERIFY(local_->Build());
        window_ = local_->window.get();
        // The menu page is made before the dialog.
        const QList<CiMenu *> menus = window_->findChildren<CiMenu *>();
        QCOMPARE(menus.size(), 2);
        page_ = menus[0];
        dialog_ = menus[1];
        box_ = window_->findChild<EnqInputMessageBox *>();
        g_mmiCalls.clear();
    }
    void ModuleReady() { window_->StickPullOutOrInSlot(7u); }
    void DropWindow() {
        window_ = nullptr;
        local_.reset();
        sharedBy_.clear();
    }

    // The rows of a function that differ only in what is typed or clicked
    // share one window: each row finds it as built, no menu, dialog or
    // enquiry open and nothing sent.
    static bool RowsShareAWindow() {
        static const QSet<QByteArray> functions = {"rowSendsItsChoice", "enquiryAnswers"};
        return functions.contains(QTest::currentTestFunction());
    }
    void BuildOncePerFunction() {
        if (!window_) {
            Build();
            sharedBy_ = QTest::currentTestFunction();
            return;
        }
        window_->HideCiMenu();
        window_->callBackCloseMmiDisplayProSlot();
        box_->hide();
        QVERIFY(!page_->isVisible());
        QVERIFY(!dialog_->isVisible());
        g_mmiCalls.clear();
    }

private slots:
    void init() {
        if (window_ && sharedBy_ != QTest::currentTestFunction()) {
            DropWindow();
        }
    }
    void cleanup() {
        if (RowsShareAWindow() && !QTest::currentTestFailed()) {
            return; // the function's next row uses it
        }
        DropWindow();
    }
    void cleanupTestCase() { DropWindow(); }

    // The user's menu page asks the module for its menu; menus that arrive
    // while it is open fill it and never the dialog. The module's close
    // request hides it.
    void menuWhileThePageIsOpenFillsThePage() {
        Build();
        window_->ShowCiMenu();
        QCOMPARE(g_mmiCalls, QStringList{QStringLiteral("menu")});
        QVERIFY(page_->isVisible());
        QCOMPARE(page_->ButtonStackedWidget->currentIndex(), int(MenuListView::kBackAndExit));
        window_->ShowCiMenu(); // open already: the module is not asked again
        QCOMPARE(g_mmiCalls.size(), 1);

        ModuleMenu menu("Tavello CAM", {"Information", "-", "Change PIN", "Language"});
        window_->CallBackCiMenuUpadtaProSlot(menu.get());
        QCOMPARE(page_->CiMenuTitle->text(), QStringLiteral("Tavello CAM"));
        QCOMPARE(page_->CiMenuSubtitle->text(), QStringLiteral("Main menu"));
        QCOMPARE(Rows(*page_),
                 (QStringList{QStringLiteral("Information"), QStringLiteral("Change PIN"),
                              QStringLiteral("Language")}));
        QVERIFY(!dialog_->isVisible());
        QVERIFY(Rows(*dialog_).isEmpty());

        window_->callBackCloseMmiDisplayProSlot();
        QVERIFY(!page_->isVisible());
    }

    // A menu the module opens by itself goes to the dialog; the dialog
    // shows only when no scan view and no start screen is up.
    void moduleMenuGoesToTheDialog_data() {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("dialogShown");
        QTest::newRow("over the picture") << QString() << true;
        QTest::newRow("automatic scan") << QStringLiteral("ShowAutoSearchView") << false;
        QTest::newRow("start screen") << QStringLiteral("ShowInitialView") << false;
    }
    void moduleMenuGoesToTheDialog() {
        QFETCH(QString, shown);
        QFETCH(bool, dialogShown);
        Build();
        if (!shown.isEmpty()) {
            QVERIFY(QMetaObject::invokeMethod(window_, shown.toLatin1().constData()));
        }
        ModuleMenu menu("Module", {"Accept", "Decline"});
        window_->CallBackCiMenuUpadtaProSlot(menu.get());
        QCOMPARE(Rows(*dialog_),
                 (QStringList{QStringLiteral("Accept"), QStringLiteral("Decline")}));
        QCOMPARE(dialog_->isVisible(), dialogShown);
        QVERIFY(!page_->isVisible());
        if (dialogShown) {
            QCOMPARE(dialog_->ButtonStackedWidget->currentIndex(), int(MenuListView::kOkButton));
            window_->callBackCloseMmiDisplayProSlot();
            QVERIFY(!dialog_->isVisible());
        }
    }

    // A row sends the number of its choice in the module's menu (from 1;
    // separators have no row), and the page's rows are cleared for the
    // module's next menu.
    void rowSendsItsChoice_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("sent");
        QTest::newRow("first row") << 0 << QStringLiteral("choice 1");
        QTest::newRow("row after the separator") << 1 << QStringLiteral("choice 3");
        QTest::newRow("last row") << 2 << QStringLiteral("choice 4");
    }
    void rowSendsItsChoice() {
        QFETCH(int, row);
        QFETCH(QString, sent);
        BuildOncePerFunction();
        window_->ShowCiMenu();
        ModuleMenu menu("Tavello CAM", {"Information", "-", "Change PIN", "Language"});
        window_->CallBackCiMenuUpadtaProSlot(menu.get());
        g_mmiCalls.clear();
        ClickRow(*page_, row);
        QCOMPARE(g_mmiCalls, QStringList{sent});
        QVERIFY(Rows(*page_).isEmpty());

        // A row of the dialog clears the page too and sends its own choice.
        window_->HideCiMenu();
        window_->CallBackCiMenuUpadtaProSlot(menu.get());
        window_->ShowCiMenu();
        window_->CallBackCiMenuUpadtaProSlot(menu.get());
        g_mmiCalls.clear();
        emit dialog_->MenuViewItemClickedSig(row);
        QCOMPARE(g_mmiCalls, QStringList{sent});
        QVERIFY(Rows(*page_).isEmpty());
    }

    // Back goes one menu back when the module is ready, else it closes the
    // page; Exit and the dialog's OK end the session when the module is
    // ready (its close request then hides the view), else they close the
    // view themselves.
    void backExitAndOk_data() {
        QTest::addColumn<bool>("ready");
        QTest::newRow("module ready") << true;
        QTest::newRow("module not ready") << false;
    }
    void backExitAndOk() {
        QFETCH(bool, ready);
        Build();
        if (ready) {
            ModuleReady();
        }
        ModuleMenu menu("Tavello CAM", {"Information", "Change PIN"});
        window_->ShowCiMenu();
        window_->CallBackCiMenuUpadtaProSlot(menu.get());
        g_mmiCalls.clear();
        page_->BackPushButton->click();
        QCOMPARE(g_mmiCalls, ready ? QStringList{QStringLiteral("choice 0")} : QStringList());
        QCOMPARE(page_->isVisible(), ready);
        QVERIFY(Rows(*page_).isEmpty());

        window_->ShowCiMenu();
        g_mmiCalls.clear();
        page_->ExitPushButton->click();
        QCOMPARE(g_mmiCalls, ready ? QStringList{QStringLiteral("close")} : QStringList());
        QCOMPARE(page_->isVisible(), ready);
        window_->HideCiMenu();

        window_->CallBackCiMenuUpadtaProSlot(menu.get());
        QVERIFY(dialog_->isVisible());
        g_mmiCalls.clear();
        dialog_->OkButton->click();
        QCOMPARE(g_mmiCalls, ready ? QStringList{QStringLiteral("close")} : QStringList());
        QCOMPARE(dialog_->isVisible(), ready);
    }

    // The enquiry box asks with the module's text, hides a blind answer,
    // takes no more characters than the module expects and sends the
    // answer in Latin-1 ("?" for what Latin-1 lacks); Cancel sends an empty
    // refusal. Either hides the box.
    void enquiryAnswers_data() {
        QTest::addColumn<bool>("blind");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("sent");
        QTest::newRow("blind PIN, one key too many")
            << true << 4 << QStringLiteral("12345") << false << QStringLiteral("input 1 31323334");
        QTest::newRow("Latin-1 letter")
            << false << 8 << QStringLiteral("\u00fc1") << false << QStringLiteral("input 1 fc31");
        QTest::newRow("outside Latin-1")
            << false << 8 << QStringLiteral("\u20ac1") << false << QStringLiteral("input 1 3f31");
        QTest::newRow("cancel") << true << 4 << QStringLiteral("12") << true
                                << QStringLiteral("input 0 ");
    }
    void enquiryAnswers() {
        QFETCH(bool, blind);
        QFETCH(int, length);
        QFETCH(QString, typed);
        QFETCH(bool, cancel);
        QFETCH(QString, sent);
        BuildOncePerFunction();
        // The module's text is not terminated and may hold a zero byte.
        const char text[] = "Enter PIN\0junk";
        mmiEnq_t enquiry{};
        enquiry.blindAnswer = blind ? 1 : 0;
        enquiry.answerLength = static_cast<uint8_t>(length);
        enquiry.pbText = reinterpret_cast<const uint8_t *>(text);
        enquiry.textLength = sizeof(text) - 1;
        window_->EnqInputMessageBoxEnqInputSlot(&enquiry);
        QVERIFY(box_->isVisible());
        QCOMPARE(box_->HintLabel->text(), QStringLiteral("Enter PIN"));
        QCOMPARE(box_->InputLineEdit->echoMode(), blind ? QLineEdit::Password : QLineEdit::Normal);
        QCOMPARE(box_->geometry().center(), window_->geometry().center());

        box_->InputLineEdit->setFocus();
        Type(box_->InputLineEdit, typed);
        (cancel ? box_->ExitPushButton : box_->OKButton)->click();
        QCOMPARE(g_mmiCalls, QStringList{sent});
        QVERIFY(!box_->isVisible());

        // The next enquiry starts with an empty input.
        window_->EnqInputMessageBoxEnqInputSlot(&enquiry);
        QVERIFY(box_->InputLineEdit->text().isEmpty());
    }
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    RegisterViewListItems();
    CiMenuTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ci_menu_test.moc"
