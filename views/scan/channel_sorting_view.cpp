/*
 * Turns the row-number texts of drag gestures into edits of the play-list stores and keeps the
 * widget rows in step with them. Each of the three edit slots parses its text, takes PlayListLock,
 * and tests whether the current list mirrors the custom one before it changes anything. A
 * mirroring current list holds the same entry pointers, so it receives the same insertions, moves
 * and removals. The change signal goes out after the block that holds the lock has ended. The
 * stored radio choice is loaded while the page is built and saved when it is destroyed.
 */
#include "channel_sorting_view.h"

#include "custom_entry_copy.h"

#include "play_list_mutex.h"
#include "play_list_stores.h"
#include "settings.h"

#include <QCloseEvent>
#include <QSettings>

#include <algorithm>

namespace {

const char kGroup[] = "ChannelSorting";
const char kActivateKey[] = "Activate";

// The row a part of an index text names: its decimal value, -1 for a part
// that is no decimal number.
int RowOfPart(const QString &part) {
    // At most nine digits are taken, so the largest value, 999999999, still fits an int and toInt
    // cannot overflow.
    if (part.isEmpty() || part.size() > 9) {
        return -1;
    }
    for (const QChar c : part) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
    }
    return part.toInt();
}

// An index text split into its rows; the last part, the target row, is
// taken off when the text has one.
QList<int> RowsOfText(const QString &text, int *target) {
    // "3|5|12" with a target gives rows 3 and 5 and target 12. Empty parts are kept so that the
    // last part is always the target, even when it is blank and becomes -1. split returns at least
    // one part, so takeLast has something to take; an empty text without a target gives the single
    // row -1, which the callers skip.
    QStringList parts = text.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    if (target != nullptr) {
        *target = RowOfPart(parts.takeLast());
    }
    QList<int> rows;
    for (const QString &part : parts) {
        rows.append(RowOfPart(part));
    }
    return rows;
}

// Rejects the -1 of an unreadable part as well as a row past the end of the store.
bool NamesEntry(PlayListDataBase &list, int row) {
    return row >= 0 && row < list.GetCount();
}

} // namespace

// The order matters: setupUi creates the widgets that the later steps use, and the signals are
// connected last, so setting the radios from the stored choice does not emit the page's toggled
// signals.
ChannelSortingView::ChannelSortingView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    InitMembers();
    InitView();
    RetranslateTexts();
    ConnectSignals();
}

// The radios still exist here, since QWidget deletes its children only after this body has run.
ChannelSortingView::~ChannelSortingView() {
    SaveSettings();
}

void ChannelSortingView::InitMembers() {
    m_bSortingActive = true;
    // The four stores are borrowed; the page never deletes them.
    m_pCurrentList = GetCurrentPlayListDataBase();
    m_pOriginalList = GetOriginalPlayListDataBase();
    m_pCustomList = GetCustomPlayListDataBase();
    m_pDeletedList = GetDeletedPlayListDataBase();
}

void ChannelSortingView::InitView() {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // The default choice; LoadSettings below may replace it.
    YesRadioButton->setChecked(true);
    OriginalListWidget->setFocusPolicy(Qt::NoFocus);
    CustomListWidget->setFocusPolicy(Qt::NoFocus);
    YesRadioButton->hide();
    NoRadioButton->hide();
    ChannelSortingLabel->hide();
    // An accepted close deletes the page, and with it runs the destructor that saves the choice.
    setAttribute(Qt::WA_DeleteOnClose);
    LoadSettings();
}

void ChannelSortingView::ConnectSignals() {
    connect(NoRadioButton, &QRadioButton::toggled, this,
            &ChannelSortingView::ChannelSortingNoRadioButtonToggled);
    connect(YesRadioButton, &QRadioButton::toggled, this,
            &ChannelSortingView::ChannelSortingYesRadioButtonToggled);
    connect(CustomListWidget, &CustomChannelList::DropItemFromOriSig, this,
            &ChannelSortingView::DragItemFromOriToCustom);
    connect(CustomListWidget, &CustomChannelList::CustomItemsMoveSig, this,
            &ChannelSortingView::CustomItemsMove);
    connect(CustomListWidget, &CustomChannelList::CustomItemsDragOutSig, this,
            &ChannelSortingView::CustomItemsDragOutSlot);
}

void ChannelSortingView::RetranslateTexts() {
    ChannelSortingLabel->setText(tr("Activate Channel Sorting"));
    NoRadioButton->setText(tr("NO"));
    YesRadioButton->setText(tr("YES"));
    OriginalChannelListLabel->setText(tr("Original Channel List"));
    CustomChannelLabel->setText(tr("Custom Channel List"));
}

void ChannelSortingView::ReloadOriginalList() {
    ClearOriginalList();
    // A null entry still gets a row, with an empty text, because drags name store entries by
    // widget row; skipping it would shift every later row.
    for (int i = 0; i < m_pOriginalList->GetCount(); ++i) {
        const PlaylistItemInfo *entry = m_pOriginalList->GetItemInfo(i);
        OriginalListWidget->AddItem(entry != nullptr ? entry->pChannelsItem : nullptr);
    }
}

void ChannelSortingView::ReloadCustomList() {
    ClearCustomList();
    for (int i = 0; i < m_pCustomList->GetCount(); ++i) {
        const PlaylistItemInfo *entry = m_pCustomList->GetItemInfo(i);
        CustomListWidget->AddItem(entry != nullptr ? entry->pChannelsItem : nullptr);
    }
}

void ChannelSortingView::ClearOriginalList() {
    OriginalListWidget->ClearItems();
}

void ChannelSortingView::ClearCustomList() {
    CustomListWidget->ClearItems();
}

void ChannelSortingView::SetSortingActive(bool active) {
    m_bSortingActive = active;
}

void ChannelSortingView::ChannelSortingNoRadioButtonToggled(bool checked) {
    emit ChannelSortingNoRadioButtonToggledSig(checked);
}

void ChannelSortingView::ChannelSortingYesRadioButtonToggled(bool checked) {
    emit ChannelSortingYesRadioButtonToggledSig(checked);
}

// Compares entry pointers, not services, so a separate copy of the same service does not count as
// a mirror. Two empty lists do, and the first addition then goes into both.
bool ChannelSortingView::CurrentListMirrorsCustom() {
    const int count = m_pCustomList->GetCount();
    if (m_pCurrentList->GetCount() != count) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (m_pCurrentList->GetItemInfo(i) != m_pCustomList->GetItemInfo(i)) {
            return false;
        }
    }
    return true;
}

// Copies each named service into the custom list, one behind the other. With "3|5|0" the copy of
// row 3 lands at 0 and that of row 5 at 1.
void ChannelSortingView::DragItemFromOriToCustom(const QString &indexStr) {
    int insertRow = 0;
    const QList<int> rows = RowsOfText(indexStr, &insertRow);
    {
        PlayListLock lock;
        // Tested once before the first edit, because the two lists differ for a moment between the
        // paired insertions below.
        const bool mirror = CurrentListMirrorsCustom();
        // An unreadable target, -1, becomes 0; the upper bound is the count itself, which appends.
        insertRow = std::clamp(insertRow, 0, m_pCustomList->GetCount());
        for (int row : rows) {
            if (!NamesEntry(*m_pOriginalList, row)) {
                continue;
            }
            PlaylistItemInfo *source = m_pOriginalList->GetItemInfo(row);
            if (source == nullptr) {
                continue;
            }
            // A service that is already in the list is not added again; its present row is made
            // current instead.
            if (m_pCustomList->ContainsService(source)) {
                CustomListWidget->setCurrentRow(m_pCustomList->IndexOfService(source));
                continue;
            }
            PlaylistItemInfo *copy = CopyCustomEntry(*source);
            if (copy == nullptr) {
                continue;
            }
            CustomListWidget->InsertItem(insertRow, copy->pChannelsItem);
            m_pCustomList->InsertNode(insertRow, copy);
            if (mirror) {
                // The same pointer goes into both lists, which keeps the mirror test true for the
                // next edit.
                m_pCurrentList->InsertNode(insertRow, copy);
            }
            // A service that is back in the custom list must leave the deleted list, so that it
            // does not stand in both.
            const int deleted = m_pDeletedList->IndexOfService(copy);
            if (deleted >= 0) {
                m_pDeletedList->DeleteNodeAndContent(deleted);
            }
            // Only a real insertion advances the place, so skipped rows leave no gap.
            ++insertRow;
        }
    }
    emit ChannelSortingCustomHaveChanage();
}

// Moves the rows in two passes, first in the widget and then in the stores, which must end in the
// same order. Rows from above the drop row land behind it, rows from below land before it, and all
// moved rows stay together in ascending order. With entries A to F and "1|4|2", B comes from above
// and takes E with it, giving A C B E D F.
void ChannelSortingView::CustomItemsMove(const int &startIndex, const QString &strIndex) {
    Q_UNUSED(startIndex);
    int dropRow = 0;
    QList<int> rows = RowsOfText(strIndex, &dropRow);
    {
        PlayListLock lock;
        const bool mirror = CurrentListMirrorsCustom();
        const int count = m_pCustomList->GetCount();
        // Bad rows go first, since both passes below compute places from the rows that remain.
        rows.erase(std::remove_if(rows.begin(), rows.end(),
                                  [count](int row) { return row < 0 || row >= count; }),
                   rows.end());
        if (!rows.isEmpty()) {
            // A remaining row proves that count is at least 1, so the upper bound is never below
            // the lower one.
            dropRow = std::clamp(dropRow, 0, count - 1);

            // New widget rows at the new places; the drag's completion
            // then removes the old ones, which are still selected.
            int place = dropRow;
            // True while place is the index of the last copy inserted, false while it is the next
            // free index.
            bool after = false;
            for (int row : rows) {
                const PlaylistItemInfo *entry = m_pCustomList->GetItemInfo(row);
                ChannelsItem *item = entry != nullptr ? entry->pChannelsItem : nullptr;
                // For "1|4|2", row 1 raises place to 3 and is inserted there. Row 4 is not below
                // 3, so the pending step raises place to 4, its copy goes in there, and place ends
                // at 5.
                if (row < place) {
                    ++place;
                    CustomListWidget->InsertItem(place, item);
                    after = true;
                } else {
                    if (after) {
                        ++place;
                        after = false;
                    }
                    CustomListWidget->InsertItem(place, item);
                    ++place;
                }
            }

            // The same moves in the stores.
            const int target = dropRow;
            // A store move takes the entry from its old place at once, unlike the widget pass, so
            // the indexes are counted differently. Each row moved down from above shifts the
            // following ones up by one, which shift makes good. Such rows all go to target, each
            // pushing the earlier ones up, so next steps past target only once. "1|4|2" gives the
            // moves 1 to 2 and 4 to 3.
            int next = dropRow;
            int shift = 0;
            bool first = true;
            for (int row : rows) {
                if (row <= target) {
                    m_pCustomList->MoveNode(row - shift, target);
                    if (mirror) {
                        m_pCurrentList->MoveNode(row - shift, target);
                    }
                    ++shift;
                    if (first) {
                        ++next;
                        first = false;
                    }
                } else {
                    m_pCustomList->MoveNode(row, next);
                    if (mirror) {
                        m_pCurrentList->MoveNode(row, next);
                    }
                    ++next;
                }
            }
        }
    }
    emit ChannelSortingCustomHaveChanage();
}

void ChannelSortingView::CustomItemsDragOutSlot(const QString &strIndex) {
    const QList<int> rows = RowsOfText(strIndex, nullptr);
    {
        PlayListLock lock;
        const bool mirror = CurrentListMirrorsCustom();
        // Runs from the last row to the first, so that a removal does not shift the rows still to
        // come: "1|4" removes 4, then 1.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
            const int row = *it;
            if (!NamesEntry(*m_pCustomList, row)) {
                continue;
            }
            PlaylistItemInfo *entry = m_pCustomList->GetItemInfo(row);
            // The deleted list gets its own copy, because the entry itself is deleted below; a
            // service it already holds is not added twice.
            if (entry != nullptr && !m_pDeletedList->ContainsService(entry)) {
                if (PlaylistItemInfo *copy = CopyCustomEntry(*entry)) {
                    m_pDeletedList->AddNode(copy);
                }
            }
            // The current list holds the same pointer, so its node goes before the custom list
            // deletes the entry; the other order would leave it pointing at a deleted one.
            if (mirror) {
                m_pCurrentList->DeleteNode(row);
            }
            m_pCustomList->DeleteNodeAndContent(row);
            CustomListWidget->RemoveItem(row);
        }
    }
    emit ChannelSortingCustomHaveChanage();
}

void ChannelSortingView::closeEvent(QCloseEvent *event) {
    // spontaneous() is true for events from outside the application; a close() call made by the
    // program passes on to the base class.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void ChannelSortingView::LoadSettings() {
    QSettings *store = Settings::settings();
    // Without a settings store the value stays invalid, which counts as YES below, as does a
    // missing key. The group is closed again before returning, because the store object is shared.
    const QVariant stored = [store] {
        if (store == nullptr) {
            return QVariant();
        }
        store->beginGroup(QLatin1String(kGroup));
        const QVariant value = store->value(QLatin1String(kActivateKey));
        store->endGroup();
        return value;
    }();
    if (!stored.isValid() || stored.toBool()) {
        YesRadioButton->setChecked(true);
    } else {
        NoRadioButton->setChecked(true);
    }
}

void ChannelSortingView::SaveSettings() {
    QSettings *store = Settings::settings();
    if (store == nullptr) {
        return;
    }
    store->beginGroup(QLatin1String(kGroup));
    store->setValue(QLatin1String(kActivateKey), YesRadioButton->isChecked());
    store->endGroup();
}
