/*
 * Keeps the rows and m_records in step, so that a row's index also finds its copy. Reload empties
 * both, asks the store for its count and then adds a row and a copy for the records it can read.
 * The delete slots change the store first and reload afterwards, so the final rows come from the
 * store and not from local edits.
 */
#include "mail_message_list.h"

#include "dvb_text.h"

#include <algorithm>
#include <cstring>

namespace {

// The message text of a stored record. The record comes from a file, so
// its text may lack a terminating zero inside the field.
QString MessageText(const CaMsgInfo_t &record) {
    const size_t length = std::min<size_t>(record.m_wDataLen, sizeof(record.m_bMsgData));
    return DvbStringToQString(reinterpret_cast<const char *>(record.m_bMsgData), length);
}

} // namespace

MailMessageList::MailMessageList(QWidget *parent) : MenuListView(parent) {
    ClearRecords();
    SetButtonPage(kOkButton);
    listWidget->SetRightMenuEnabled(true);
    // RetranslateTexts is not virtual, so the base constructor's call has set only the button
    // texts.
    RetranslateTexts();
    connect(listWidget, &CiMenuList::MouseRightButtonDeleteSig, this,
            &MailMessageList::ListItemMoutseRightButtonDeleteSlot);
    connect(listWidget, &CiMenuList::MouseRightButtonDeleteAllSig, this,
            &MailMessageList::ListItemMoutseRightButtonDeleteAllSlot);
}

void MailMessageList::RetranslateTexts() {
    MenuListView::RetranslateTexts();
    listWidget->RetranslateTexts();
    SetTitle(tr("Conditional Access"));
    SetSubtitle(tr("Message"));
}

void MailMessageList::Reload() {
    Clear();
    // Clear has also emptied the title and subtitle.
    RetranslateTexts();
    ClearRecords();
    uint32_t count = 0;
    CCAMsg_File_Option(MSG_OPT_GET_MSG_CNT_ALL, &count);
    if (count == 0) {
        // This row has no record behind it: GetMessage(0) gives null and deleting it does nothing.
        AddItem(tr("No Message"));
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        CaMsgInfo_t record;
        std::memset(&record, 0, sizeof(record));
        if (CCAMsg_File_GetMessage(&record, static_cast<uint8_t>(i)) != 0) {
            // Skipping both the row and the copy keeps their indexes equal; the number shown is
            // the store position, so it can jump from 1 to 3.
            continue;
        }
        QString text = QString::number(i + 1) + QLatin1Char(' ');
        if (record.m_bStatus == CCAMSG_STATUS_NEW) {
            text += tr("[NEW]") + MessageText(record);
        } else if (record.m_bStatus == CCAMSG_STATUS_READ) {
            text += MessageText(record);
        }
        AddItem(text);
        AppendRecord(record);
    }
}

CaMsgInfo_t *MailMessageList::GetMessage(int index) {
    if (index < 0 || static_cast<uint32_t>(index) >= m_recordCount) {
        return nullptr;
    }
    return &m_records[index];
}

void MailMessageList::SetSelectedIndex(int index) {
    m_selectedIndex = index;
}

void MailMessageList::ListItemMoutseRightButtonDeleteSlot(int index) {
    const CaMsgInfo_t *record = GetMessage(index);
    if (record == nullptr) {
        return;
    }
    // The store gets the record's own index, not the row. The pointer leads into m_records and is
    // stale after Reload.
    uint32_t number = record->m_bIndex;
    CCAMsg_File_Option(MSG_OPT_ERASE_ONE_MSG, &number);
    RemoveItem(index);
    Reload();
}

void MailMessageList::ListItemMoutseRightButtonDeleteAllSlot(int) {
    CCAMsg_File_Option(MSG_OPT_ERASE_ALL_MSG, nullptr);
    Clear();
    Reload();
}

bool MailMessageList::AppendRecord(const CaMsgInfo_t &record) {
    if (m_recordCount >= kMaxRecords) {
        return false;
    }
    std::memcpy(&m_records[m_recordCount], &record, sizeof(record));
    ++m_recordCount;
    return true;
}

void MailMessageList::ClearRecords() {
    m_recordCount = 0;
    std::memset(m_records, 0, sizeof(m_records));
}
