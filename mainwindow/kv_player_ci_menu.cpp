// KvPlayer: the CI module's menus and enquiries. The menu page is the one
// the user opens from the service information view; menus the module opens
// by itself go to the dialog. Choices and answers go back through the MMI
// functions, which post to the receiver's tasks and return at once.
#include "kv_player.h"
#include "modal_dialog_focus.h"

#include "overlay_geometry.h"

#include "overlays/ci_ca/ci_menu.h"
#include "overlays/ci_ca/enq_input_message_box.h"
#include "overlays/player/main_menu.h"
#include "settings/setting_view.h"

#include "windows_1252_text.h"

#include "ciresource/mmi.h"

#include <cstring>

namespace {

// The module is ready (the stick state of a ready module).
constexpr int kModuleReady = 2;

} // namespace

void KvPlayer::ShowCiMenu() {
    if (!m_ciMenuShown) {
        m_ciMenuPage->move(
            overlay_geometry::CiMenuPos(geometry(), g_titleBarHeight, m_ciMenuPage->size()));
        cimmi_enter_menu_event();
        m_ciMenuPage->SetButtonPage(MenuListView::kBackAndExit);
        m_ciMenuPage->show();
        m_ciMenuShown = true;
        HideMessageBox();
    }
    m_settingView->raise();
    m_mainMenu->raise();
    m_ciMenuPage->raise();
}

void KvPlayer::CallBackCiMenuUpadtaProSlot(menu_t *pMenu) {
    if (m_ciMenuShown) {
        m_ciMenuPage->SetMenu(pMenu);
        return;
    }
    // The dialog holds the menu even when it cannot be shown now.
    ShowCiDialog();
    m_ciDialog->SetMenu(pMenu);
}

void KvPlayer::callBackCloseMmiDisplayProSlot() {
    if (m_ciMenuShown) {
        HideCiMenu();
    } else if (m_ciDialogShown) {
        HideCiDialog();
    }
}

// A row is numbered among the choices that have a text; the module numbers
// every choice from 1 (0 is "back").
void KvPlayer::CiMenuItemClickedSlot(int index) {
    const auto *menu = qobject_cast<const CiMenu *>(sender());
    const int choice = menu != nullptr ? menu->ChoiceForRow(index) : index;
    m_ciMenuPage->Clear();
    if (choice < 0) {
        return;
    }
    mmi_enter_choice(static_cast<uint8_t>(choice + 1));
}

void KvPlayer::CiMenuBackPushButtonClickedSlot() {
    m_ciMenuPage->Clear();
    if (m_stickState == kModuleReady) {
        mmi_enter_choice(0);
    } else {
        HideCiMenu();
    }
}

void KvPlayer::CiMenuExitPushButtonClickedSlot() {
    if (m_stickState == kModuleReady) {
        // The module answers with its close request, which hides the page.
        mmi_close_session();
    } else {
        HideCiMenu();
    }
}

void KvPlayer::CiMenuOkButtonClickedSlot() {
    if (m_stickState == kModuleReady) {
        mmi_close_session();
    } else {
        HideCiDialog();
    }
}

void KvPlayer::EnqInputMessageBoxEnqInputSlot(mmiEnq_t *pEnq) {
    if (pEnq == nullptr) {
        return;
    }
    m_enqInputBox->SetTitle(QStringLiteral(" "));
    m_enqInputBox->SetMaxLength(pEnq->answerLength);
    m_enqInputBox->SetBlindMode(pEnq->blindAnswer);
    // The enquiry's text is not terminated: it ends at its length or at a
    // zero byte before it.
    m_enqInputBox->SetHint(
        Windows1252ToQString(reinterpret_cast<const char *>(pEnq->pbText), pEnq->textLength));
    m_enqInputBox->ClearInput();
    // Over the main window and above the menu page that led to the question.
    m_enqInputBox->move(overlay_geometry::Centred(geometry(), m_enqInputBox->size()));
    PlaceOverTopModalWindow(*m_enqInputBox);
    m_enqInputBox->show();
    m_enqInputBox->raise();
    // The answer is typed at once: the box takes the keyboard from the menu
    // page or the main window instead of leaving it to the window manager,
    // which may keep the focus where the last click was.
    m_enqInputBox->activateWindow();
}

void KvPlayer::EnqInputMessageBoxOKButtonClickedSlot() {
    // Characters outside Latin-1 become "?".
    const QByteArray answer = m_enqInputBox->GetInputText().toLatin1();
    mmi_enter_input(1, reinterpret_cast<const uint8_t *>(answer.constData()),
                    static_cast<int>(std::strlen(answer.constData())));
    m_enqInputBox->hide();
}

void KvPlayer::EnqInputMessageBoxExitPushButtonClickedSlot() {
    mmi_enter_input(0, reinterpret_cast<const uint8_t *>(""), 0);
    m_enqInputBox->hide();
}
