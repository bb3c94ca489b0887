// KvPlayer: the conditional-access module's fingerprints and mails. A
// fingerprint appears over the picture as soon as it arrives; mails are
// kept in the receiver's message store and reached through the mail list
// ("Text Message") or, while unread forced mails wait, one after another
// through the mail view. The records handed in belong to their senders;
// the views copy them.
#include "kv_player.h"

#include "overlay_geometry.h"

#include "overlays/ci_ca/finger_print_view.h"
#include "overlays/ci_ca/mail_message_list.h"
#include "overlays/ci_ca/mail_message_view.h"

#include "windows_1252_text.h"

#include "stick/app/ccamsg.h"

#include <algorithm>
#include <optional>

namespace {

// The mail view's geometry when it was first shown in this process.
std::optional<QRect> g_mailViewFirstGeometry;

// Decides two things: whether a new mail closes the one on display first, and whether OK goes on
// to the next waiting mail.
bool IsForcedMail(uint32_t type) {
    return type == 1 || type == 3 || type == 5;
}

// The count starts at zero, so a store call that writes nothing reads as no mail waiting.
uint32_t UnreadForcedMails() {
    uint32_t count = 0;
    CCAMsg_File_Option(MSG_OPT_GET_MSG_CNT_FORCED_NOT_READ, &count);
    return count;
}

void MarkRead(int storeIndex) {
    uint32_t index = static_cast<uint32_t>(storeIndex);
    CCAMsg_File_Option(MSG_OPT_SET_MSG_READ, &index);
}

// The mail's text: at most 511 bytes of its length, up to its first zero
// byte, as a 512-byte buffer with its terminator holds it.
QString MailText(const CaMsgInfo_t &record) {
    // The bound keeps the read inside the record's array even when the stated length is larger:
    // 600 becomes 511.
    const size_t length = std::min<size_t>(record.m_wDataLen, sizeof(record.m_bMsgData) - 1);
    return Windows1252ToQString(reinterpret_cast<const char *>(record.m_bMsgData), length);
}

} // namespace

void KvPlayer::MailMessageSlot(CaMsgInfo_t *CaMsgInfo) {
    // Mails are shown from the store, never from their arrival.
    if (CaMsgInfo != nullptr && CaMsgInfo->m_wMsgType == CCAMSG_TYPE_FINGERPRINT) {
        ShowFingerPrintView(CaMsgInfo);
    }
}

void KvPlayer::ShowFingerPrintView(CaMsgInfo_t *CaMsgInfo) {
    // A zero duration is dropped before the view is touched, so it does not end a fingerprint
    // already on display.
    if (CaMsgInfo == nullptr || CaMsgInfo->m_wDuration == 0) {
        return;
    }
    m_fingerPrintView->SetMessage(CaMsgInfo);
    m_fingerPrintView->StartDurationTimer(CaMsgInfo->m_wDuration);
    // A fingerprint that arrives while another is up replaces its message and duration but keeps
    // its place; size and position are worked out only when the view goes from hidden to shown.
    if (m_fingerPrintShown) {
        return;
    }
    const QRect picture =
        overlay_geometry::PictureSize(geometry(), g_titleBarHeight, VideoView->size());
    m_fingerPrintView->setFixedSize(picture.size());
    m_fingerPrintView->move(picture.topLeft());
    m_fingerPrintView->show();
    m_fingerPrintShown = true;
}

void KvPlayer::HideFingerPrintView() {
    m_fingerPrintView->hide();
    m_fingerPrintView->StopDisplay();
    m_fingerPrintShown = false;
}

// Works only while the main menu is open, whereas MailMessagePushButtonClickedSlot works only
// while it is closed. Both reload the list first, because hiding it clears its contents.
void KvPlayer::ShowTextMessage() {
    if (m_mailMessageList == nullptr || !m_mainMenuShown) {
        return;
    }
    HideSettingChildView();
    m_mailMessageList->Reload();
    ReLayer();
    if (m_mailListShown) {
        m_mailMessageList->raise();
    } else {
        ShowMailMessageList();
    }
}

void KvPlayer::MailMessagePushButtonClickedSlot() {
    if (m_mailMessageList == nullptr || m_mailViewShown || m_mainMenuShown) {
        return;
    }
    m_mailMessageList->Reload();
    if (m_mailListShown) {
        m_mailMessageList->raise();
    } else {
        ShowMailMessageList();
    }
}

void KvPlayer::ShowMailMessageList() {
    m_mailMessageList->move(overlay_geometry::Centred(geometry(), m_mailMessageList->size()));
    m_mailMessageList->show();
    m_mailListShown = true;
}

void KvPlayer::HideMailMessageList() {
    m_mailMessageList->Clear();
    m_mailMessageList->hide();
    m_mailListShown = false;
}

// One mail is open at a time: a click while the view is up only brings it forward and leaves the
// selection alone.
void KvPlayer::MailMessageListItemClickedSlot(int index) {
    if (m_mailViewShown) {
        m_mailMessageView->raise();
        return;
    }
    m_mailMessageList->SetSelectedIndex(index);
    ShowMailMessageView(m_mailMessageList->GetMessage(index));
}

// While the list is open, OK in the mail view only reloads the list, so forced mails still unread
// are looked for here, once it closes.
void KvPlayer::MailMessageListOkButtonClickedSlot() {
    HideMailMessageList();
    CheckForcedMailMessages();
}

void KvPlayer::ShowMailMessageView(CaMsgInfo_t *CaMsgInfo) {
    // Taken once, before the coverage sizing below can change the view, so that the default case
    // can go back to it.
    if (!g_mailViewFirstGeometry) {
        g_mailViewFirstGeometry = m_mailMessageView->geometry();
    }
    const auto centre = [this] {
        m_mailMessageView->move(overlay_geometry::Centred(geometry(), m_mailMessageView->size()));
    };
    centre();
    if (CaMsgInfo == nullptr) {
        return;
    }
    // The mail on display is closed as if OK had been pressed, which marks it read before the new
    // one takes its place.
    if (m_mailViewShown && IsForcedMail(CaMsgInfo->m_wMsgType)) {
        MailMessageViewOkButtonClickedSlot();
    }
    switch (CaMsgInfo->m_wMsgType) {
    case 1:
    case 3:
        m_mailMessageView->SetMainPage(0);
        m_mailMessageView->SetButtonPage(1);
        break;
    case 5:
        m_mailMessageView->SetMainPage(CaMsgInfo->m_bBanner != 0 ? 0 : 1);
        if (CaMsgInfo->m_bFlashing != 0) { // the message's flashing bit
            m_mailMessageView->StartFlashingTimer(0);
        }
        // Coverage is a percentage of each side, not of the area: 50 in a 1280 by 720 window gives
        // 640 by 360. Values outside 1 to 100 leave the size as it is.
        if (CaMsgInfo->m_bCoverage >= 1 && CaMsgInfo->m_bCoverage <= 100) {
            const QRect W = geometry();
            m_mailMessageView->setFixedSize(W.width() * CaMsgInfo->m_bCoverage / 100,
                                            W.height() * CaMsgInfo->m_bCoverage / 100);
            // The first centring used the old size, so the position has to be worked out again.
            centre();
        }
        if (CaMsgInfo->m_wDuration > 0) {
            m_mailMessageView->StartDurationTimer(CaMsgInfo->m_wDuration);
        }
        m_mailMessageView->SetButtonPage(1);
        break;
    default:
        // Undoes a size left behind by an earlier type 5 mail.
        m_mailMessageView->setFixedSize(g_mailViewFirstGeometry->size());
        centre();
        m_mailMessageView->SetMainPage(0);
        m_mailMessageView->SetButtonPage(1);
        break;
    }
    m_mailMessageView->SetMessage(CaMsgInfo);
    m_mailMessageView->SetContentText(MailText(*CaMsgInfo));
    m_mailMessageView->show();
    m_mailViewShown = true;
}

void KvPlayer::HideMailMessageView() {
    m_mailMessageView->Clear();
    m_mailMessageView->hide();
    m_mailViewShown = false;
    m_mailFlashOn = false;
}

void KvPlayer::MailMessageViewOkButtonClickedSlot() {
    // Index and type are read first because hiding the view clears it.
    const int index = m_mailMessageView->GetMessageIndex();
    const auto type = static_cast<uint32_t>(m_mailMessageView->GetMessageType());
    HideMailMessageView();
    // Must come before the reload or check below, or this mail would still count as unread.
    MarkRead(index);
    if (m_mailListShown) {
        m_mailMessageList->Reload();
    } else if (m_mailCheckEmitting && IsForcedMail(type)) {
        CheckForcedMailMessages();
    }
}

void KvPlayer::MailMessageDurationTimerExpireSlot() {
    const int index = m_mailMessageView->GetMessageIndex();
    HideMailMessageView();
    MarkRead(index);
}

// The flag remembers that the last check found mails, which lets OK carry on the sequence. With
// two waiting, the first OK leaves a count of 1 and signals again; the second leaves 0 and clears
// the flag.
void KvPlayer::CheckForcedMailMessages() {
    if (UnreadForcedMails() > 0) {
        emit MailMessageNeedShowSig();
        m_mailCheckEmitting = true;
    } else {
        m_mailCheckEmitting = false;
    }
}

void KvPlayer::MailMessageNeedShowSlot() {
    if (UnreadForcedMails() == 0) {
        return;
    }
    CaMsgInfo_t record;
    // Zero means a record was filled in; on any other result the uninitialised record is not used.
    if (CCAMsg_GetNextMessage(CCAMSG_CLASS_FORCED, &record) == 0) {
        ShowMailMessageView(&record);
    }
}
