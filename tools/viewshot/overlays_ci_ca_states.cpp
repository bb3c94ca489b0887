// Fixture states of the CI menu pages, the enquiry dialog, the CA mail
// views, the fingerprint overlay and the service information view.
#include "view_states.h"

#include "overlays/ci_ca/ci_menu.h"
#include "overlays/ci_ca/enq_input_message_box.h"
#include "overlays/ci_ca/finger_print_view.h"
#include "overlays/ci_ca/mail_message_list.h"
#include "overlays/ci_ca/mail_message_notify_view.h"
#include "overlays/ci_ca/mail_message_view.h"
#include "overlays/ci_ca/tavello_tv_service_view.h"

#include "runtime/sm_task.h"
#include "stick/app/ccamsg.h"
#include "stick/app/stick_info.h"

#include <QRandomGenerator>
#include <QWidget>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The view as a child of the host, centred in it; its style sheet
// background painted as on its own window.
template <typename View> View *Embed(QWidget *host, View *view) {
    // Passing Qt::Widget replaces whatever window flags the view's constructor set, so even a view
    // built as a window or dialog becomes an ordinary child of host, and the coordinates given to
    // move are relative to host.
    view->setParent(host, Qt::Widget);
    view->setAttribute(Qt::WA_StyledBackground);
    // Centring uses the size the view has at this moment and doesn't resize it, so the constructor
    // must have given it its final size. A 600 by 400 view in a 760 by 500 host goes to (80, 50);
    // a view larger than the host gets a negative offset and is cut evenly on both sides.
    view->move((host->width() - view->width()) / 2, (host->height() - view->height()) / 2);
    return view;
}

// A menu over texts that live as long as the state's build.
struct FixtureMenu {
    // The first text is the title, the second the sub-title and the rest are the items, so texts
    // needs at least two entries and no more items than m_menu.items can hold. The texts are moved
    // into m_texts before any pointer to them is taken. Don't copy the struct: the copy's m_menu
    // would still point into the strings of the first object.
    explicit FixtureMenu(std::vector<std::string> texts) : m_texts(std::move(texts)) {
        std::memset(&m_menu, 0, sizeof(m_menu));
        m_menu.title = Text(0);
        m_menu.subTitle = Text(1);
        // Title and sub-title aren't counted: the six texts of the menu-4-rows state give an
        // itemCount of 4 and fill items[0] to items[3].
        m_menu.itemCount = static_cast<uint8_t>(m_texts.size() - 2);
        for (size_t i = 2; i < m_texts.size(); ++i) {
            m_menu.items[i - 2] = Text(i);
        }
    }
    // Gives a pointer into m_texts and a length in bytes without the closing zero; no characters
    // are copied. The result is valid only while this object lives and m_texts stays unchanged.
    mmi_text_t Text(size_t i) const {
        return {reinterpret_cast<const uint8_t *>(m_texts[i].c_str()),
                static_cast<uint32_t>(m_texts[i].size())};
    }
    std::vector<std::string> m_texts;
    menu_t m_menu;
};

// The menu is a local and ends with this function, while the page lives on as a child of host.
// This relies on SetMenu not using the pointer after it has returned.
void BuildCiMenu(QWidget *host, int buttonPage, std::vector<std::string> texts) {
    FixtureMenu menu(std::move(texts));
    auto *page = Embed(host, new CiMenu(host));
    page->SetButtonPage(buttonPage);
    page->SetMenu(&menu.m_menu);
}

// Makes a record that is zero except for the text and its length, so callers set just the fields
// their state needs. The text must fit into m_bMsgData, as its length isn't checked here. The
// closing zero isn't counted: "SN0001-4711" gives an m_wDataLen of 11.
CaMsgInfo_t Record(const char *text) {
    CaMsgInfo_t record;
    std::memset(&record, 0, sizeof(record));
    const size_t length = std::strlen(text);
    std::memcpy(record.m_bMsgData, text, length);
    record.m_wDataLen = static_cast<uint16_t>(length);
    return record;
}

// The receiver's message store in the run's data folder, emptied.
void EmptyMailStore() {
    // The initialiser of a function-local static runs once per process, so the message store is
    // started by the first mail state built and not again by later ones. The result is kept only
    // to have something to initialise.
    static const bool started = [] {
        SM_Init();
        return CCAMsg_Init() == 0;
    }();
    (void)started;
    // Runs on each call, not just the first, so mails stored by one state don't turn up in the
    // next; the no-message state depends on this when it is built after the one with three mails.
    CCAMsg_File_Option(MSG_OPT_ERASE_ALL_MSG, nullptr);
}

// The crc is stored as passed and isn't computed from the text; the callers give each mail a value
// of its own.
void StoreMail(const char *text, uint8_t status, uint16_t crc) {
    CaMsgInfo_t record = Record(text);
    record.m_MotionType = 1;
    record.m_bStatus = status;
    record.m_wCrcValue = crc;
    CCAMsg_File_SaveOneMessage(&record);
}

void BuildMailList(QWidget *host, bool withMails) {
    EmptyMailStore();
    if (withMails) {
        StoreMail("Your subscription was renewed.", CCAMSG_STATUS_READ, 0x1001);
        StoreMail("New channels in your bouquet from Monday.", CCAMSG_STATUS_NEW, 0x1002);
        StoreMail("Maintenance on Sunday night.", CCAMSG_STATUS_READ, 0x1003);
    }
    // Reload comes last, when the store has its final contents for this state.
    Embed(host, new MailMessageList(host))->Reload();
}

void BuildMailView(QWidget *host, int mainPage) {
    auto *view = Embed(host, new MailMessageView(host));
    // The record carries just the first sentence; the longer text is handed over separately
    // through SetContentText. The record is a local, so the view must not use the pointer once
    // this function has returned.
    const CaMsgInfo_t record = Record("Your smartcard will expire in 14 days.");
    view->SetMainPage(mainPage);
    view->SetButtonPage(1);
    view->SetMessage(&record);
    view->SetContentText(QStringLiteral("Your smartcard will expire in 14 days. Please contact "
                                        "the customer service to renew your subscription."));
}

// A fingerprint over the whole picture, drawn with a fixed random sequence.
void BuildFingerPrint(QWidget *host, const CaMsgInfo_t &record) {
    // Embed would keep the view's own size and centre it; here the view has to take the whole area
    // of the host instead.
    auto *view = new FingerPrintView(host);
    view->setParent(host, Qt::Widget);
    view->setGeometry(0, 0, host->width(), host->height());
    // Static because the view is given a pointer to it and outlives this function. It is seeded
    // once per process and then shared by the fingerprint states, which carry on its sequence
    // rather than restart it.
    static QRandomGenerator fixed(7);
    // Set before the message, so that numbers the view draws from SetMessage onwards can come from
    // this generator.
    view->SetRandomGenerator(&fixed);
    view->SetMessage(&record);
}

// Fills m_stFpOption with x at index 0, y at index 1 and the eight colour bytes from index 2 on.
// Because colours is a reference to an array of eight, sizeof gives the size of the array and not
// that of a pointer, and a list of another length doesn't compile. m_bFingerPrintType keeps the
// zero from Record.
CaMsgInfo_t TextFingerPrint(const char *text, uint8_t x, uint8_t y, uint8_t coverage,
                            const uint8_t (&colours)[8]) {
    CaMsgInfo_t record = Record(text);
    record.m_wMsgType = CCAMSG_TYPE_FINGERPRINT;
    record.m_wDuration = 10;
    record.m_bFlashing = 0;
    record.m_bCoverage = coverage;
    record.m_stFpOption[0] = x;
    record.m_stFpOption[1] = y;
    std::memcpy(&record.m_stFpOption[2], colours, sizeof(colours));
    return record;
}

void BuildServiceView(QWidget *host, const char *const (&fields)[9]) {
    auto *view = Embed(host, new TavelloTVServiceView(host));
    customise_info_t info;
    std::memset(&info, 0, sizeof(info));
    for (size_t i = 0; i < 9; ++i) {
        // Copying at most one byte less than the field size leaves the last byte at the zero
        // written by memset, so a text that is too long is cut but still terminated.
        std::strncpy(info.m_acField[i], fields[i], CUSTOMISE_INFO_FIELD_SIZE - 1);
    }
    view->SetServiceInfo(&info);
}

} // namespace

// Hands over one builder per state along with the size of its picture. The lambdas capture
// nothing, so they don't depend on the locals of this function and can be called after it has
// returned.
void RegisterCiCaStates() {
    const QSize dialog(760, 500);
    const QSize picture(1920, 1080);
    RegisterViewState(
        {QStringLiteral("CiMenu"), QStringLiteral("menu-4-rows"), dialog, [](QWidget *host) {
             BuildCiMenu(host, MenuListView::kBackAndExit,
                         {"Tavello CAM", "Main menu", "Smartcard", "Change PIN", "Maturity rating",
                          "Info"});
         }});
    RegisterViewState(
        {QStringLiteral("CiMenu"), QStringLiteral("dialog-ok"), dialog, [](QWidget *host) {
             // Three texts make a menu with a single item, which here carries the message of the
             // dialog.
             BuildCiMenu(
                 host, MenuListView::kOkButton,
                 {"Tavello CAM", "Notice", "The smartcard is not entitled for this service."});
         }});
    RegisterViewState({QStringLiteral("EnqInputMessageBox"), QStringLiteral("pin-blind"), dialog,
                       [](QWidget *host) {
                           auto *box = Embed(host, new EnqInputMessageBox(host));
                           box->SetTitle(QStringLiteral(" "));
                           box->SetMaxLength(4);
                           box->SetBlindMode(1);
                           box->SetHint(QStringLiteral("Please enter your PIN"));
                           // Comes before setText, as clearing afterwards could remove the digits
                           // again. The two digits fill half of the maximum length of 4, which
                           // shows a PIN that is partly typed.
                           box->ClearInput();
                           box->InputLineEdit->setText(QStringLiteral("12"));
                       }});
    RegisterViewState({QStringLiteral("MailMessageList"), QStringLiteral("three-mails-one-new"),
                       dialog, [](QWidget *host) { BuildMailList(host, true); }});
    RegisterViewState({QStringLiteral("MailMessageList"), QStringLiteral("no-message"), dialog,
                       [](QWidget *host) { BuildMailList(host, false); }});
    RegisterViewState({QStringLiteral("MailMessageView"), QStringLiteral("title-page"), dialog,
                       [](QWidget *host) { BuildMailView(host, 0); }});
    RegisterViewState({QStringLiteral("MailMessageView"), QStringLiteral("no-title-page"), dialog,
                       [](QWidget *host) { BuildMailView(host, 1); }});
    RegisterViewState(
        {QStringLiteral("MailMessageNotifyView"), QStringLiteral("mail-A"), QSize(200, 200),
         [](QWidget *host) { Embed(host, new MailMessageNotifyView(host))->SetIconPage(0); }});
    RegisterViewState(
        {QStringLiteral("MailMessageNotifyView"), QStringLiteral("mail-M"), QSize(200, 200),
         [](QWidget *host) { Embed(host, new MailMessageNotifyView(host))->SetIconPage(1); }});
    RegisterViewState({QStringLiteral("FingerPrintView"), QStringLiteral("text-centred"), picture,
                       [](QWidget *host) {
                           const uint8_t colours[8] = {200, 0, 0, 0, 255, 255, 255, 255};
                           BuildFingerPrint(host,
                                            TextFingerPrint("SN0001-4711", 255, 255, 40, colours));
                       }});
    RegisterViewState({QStringLiteral("FingerPrintView"), QStringLiteral("text-corner-colours"),
                       picture, [](QWidget *host) {
                           const uint8_t colours[8] = {255, 255, 204, 0, 255, 0, 0, 160};
                           BuildFingerPrint(host,
                                            TextFingerPrint("SN0001-4711", 255, 0, 30, colours));
                       }});
    RegisterViewState(
        {QStringLiteral("FingerPrintView"), QStringLiteral("dots-A"), picture, [](QWidget *host) {
             // Built by hand because TextFingerPrint leaves m_bFingerPrintType at zero, while this
             // state needs 1. Position and colours in m_stFpOption stay zero.
             CaMsgInfo_t record = Record("A");
             record.m_wMsgType = CCAMSG_TYPE_FINGERPRINT;
             record.m_wDuration = 10;
             record.m_bFlashing = 0;
             record.m_bCoverage = 25;
             record.m_bFingerPrintType = 1;
             BuildFingerPrint(host, record);
         }});
    RegisterViewState({QStringLiteral("TavelloTVServiceView"), QStringLiteral("demo-stick"),
                       QSize(700, 680), [](QWidget *host) {
                           static const char *const kFields[9] = {
                               "00000012345",  "Tavello Demo", "0000001234", "CAV1.0", "VELANOR",
                               "USB TV-Stick", "V1.2-105",     "BL2.0",      "SN0001"};
                           BuildServiceView(host, kFields);
                       }});
    RegisterViewState({QStringLiteral("TavelloTVServiceView"), QStringLiteral("all-zero"),
                       QSize(700, 680), [](QWidget *host) {
                           static const char *const kFields[9] = {"", "", "", "", "",
                                                                  "", "", "", ""};
                           BuildServiceView(host, kFields);
                       }});
}
