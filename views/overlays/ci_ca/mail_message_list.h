// The list of the conditional-access mails in the receiver's message store:
// one row per stored message, "[NEW]" before the unread ones, "Delete" and
// "Delete all" on the right-button menu. It reads the store afresh on each
// reload and keeps copies of the records behind its rows.
#ifndef TAVELLO_VIEWS_OVERLAYS_CI_CA_MAIL_MESSAGE_LIST_H
#define TAVELLO_VIEWS_OVERLAYS_CI_CA_MAIL_MESSAGE_LIST_H

#include "overlays/ci_ca/menu_list_view.h"

#include "stick/app/ccamsg.h"

#include <cstdint>

class MailMessageList : public MenuListView {
    Q_OBJECT
public:
    static constexpr int kMaxRecords = 50;

    explicit MailMessageList(QWidget *parent = nullptr);

    void RetranslateTexts();
    // Empties the page and lists what the store holds now.
    void Reload();
    // The record behind row index, valid until the next reload; null when
    // there is none.
    CaMsgInfo_t *GetMessage(int index);
    void SetSelectedIndex(int index);

public slots:
    void ListItemMoutseRightButtonDeleteSlot(int index);
    void ListItemMoutseRightButtonDeleteAllSlot(int index);

private:
    // False, copying nothing, when kMaxRecords records are held.
    bool AppendRecord(const CaMsgInfo_t &record);
    void ClearRecords();

    uint32_t m_recordCount = 0;
    CaMsgInfo_t m_records[kMaxRecords];
    int m_selectedIndex = 0;
};

#endif
