// The channel sorting page: the original channel list on the left, the
// custom channel list on the right. Dragging rows from the left into the
// right list adds those services, dragging within the right list moves
// them, dragging out of it removes them. Every edit changes the custom and
// deleted lists at once, under PlayListMutex, and the current play list
// with them while it holds the custom list's entries; then the page emits
// ChannelSortingCustomHaveChanage for the main window, which rebuilds the
// current play list when it hides the page.
//
// The page also keeps the stored choice whether the custom list is active
// ("ChannelSorting"/"Activate" in Config.ini), read at construction and
// written at destruction; its radios are hidden. The main window owns the
// page and closes it at shut-down, which destroys it.
#ifndef TAVELLO_VIEWS_SCAN_CHANNEL_SORTING_VIEW_H
#define TAVELLO_VIEWS_SCAN_CHANNEL_SORTING_VIEW_H

#include "ui_channel_sorting_view.h"

#include <QWidget>

class PlayListDataBase;

class ChannelSortingView : public QWidget, public Ui_ChannelSortingView {
    Q_OBJECT

public:
    explicit ChannelSortingView(QWidget *parent = nullptr);
    ~ChannelSortingView() override;

    void RetranslateTexts();
    // The reloads and clears take no lock: the main window holds
    // PlayListMutex around its list rebuild, and the rows read only the
    // channel numbers and names, which only the GUI thread writes.
    void ReloadOriginalList();
    void ReloadCustomList();
    void ClearOriginalList();
    void ClearCustomList();
    void SetSortingActive(bool active);

signals:
    void ChannelSortingNoRadioButtonToggledSig(bool checked);
    void ChannelSortingYesRadioButtonToggledSig(bool checked);
    void ChannelSortingCustomHaveChanage();

public slots:
    void ChannelSortingNoRadioButtonToggled(bool checked);
    void ChannelSortingYesRadioButtonToggled(bool checked);
    // Original rows, each followed by "|", then the insertion row.
    void DragItemFromOriToCustom(const QString &indexStr);
    // Custom rows in ascending order, each followed by "|", then the drop
    // row; startIndex is not used.
    void CustomItemsMove(const int &startIndex, const QString &strIndex);
    // Custom rows in ascending order joined by "|".
    void CustomItemsDragOutSlot(const QString &strIndex);

protected:
    // A close request of the window system is ignored: the page hides only
    // through the main window, which keeps its pointer until it closes the
    // page itself at shut-down.
    void closeEvent(QCloseEvent *event) override;

private:
    void InitMembers();
    void InitView();
    void ConnectSignals();
    void LoadSettings();
    void SaveSettings();
    // Whether the current play list holds exactly the custom list's
    // entries, in order; the caller holds PlayListMutex.
    bool CurrentListMirrorsCustom();

    bool m_bSortingActive = true;
    PlayListDataBase *m_pCurrentList = nullptr;
    PlayListDataBase *m_pOriginalList = nullptr;
    PlayListDataBase *m_pCustomList = nullptr;
    PlayListDataBase *m_pDeletedList = nullptr;
};

#endif
