// Item widgets of the list tests: each records what its list gave it and
// shows nothing of its own. The schedule row holds a real cell list, as the
// guide's row does.
#ifndef TAVELLO_TESTS_WIDGETS_RECORDING_ITEMS_H
#define TAVELLO_TESTS_WIDGETS_RECORDING_ITEMS_H

#include "list_cases/list_item_probe.h"

#include "guide_tile_widget.h"
#include "list_item_factories.h"
#include "logo_tile_widget.h"
#include "play_list_entry.h"
#include "play_list_row_widget.h"
#include "schedule_row_widget.h"

#include <QString>

class TvGuideScheduleIconItemList;

class RecordingPlayListRow : public PlayListRowWidget {
    Q_OBJECT

public:
    explicit RecordingPlayListRow(QWidget *parent);

    void SetLogo(const QString &logo) override { this->logo = logo; }
    void SetTitle(const QString &title) override { this->title = title; }
    void SetTime(const QString &time) override { this->time = time; }
    void SetProgress(const int &progress) override { this->progress = progress; }

    QString logo;
    QString title;
    QString time;
    int progress = -1;
};

class RecordingGuideTile : public GuideTileWidget {
    Q_OBJECT

public:
    explicit RecordingGuideTile(QWidget *parent);
    ~RecordingGuideTile() override;

    void SetLogo(const QString &logo) override { this->logo = logo; }
    void SetTitle(const QString &title) override { this->title = title; }
    void SetTime(const QString &time) override { this->time = time; }
    void SetProgress(const int &progress) override { this->progress = progress; }
    // Keeps a deep copy of a complete record, as the guide's tile does.
    void SetItemInfo(ServiceKey key, ChannelsItem *record) override;
    void GetItemInfo(ServiceKey *key, ChannelsItem *record) override;

    QString logo;
    QString title;
    QString time;
    int progress = -1;

private:
    ServiceKey keptKey_{};
    ChannelsItem *keptRecord_ = nullptr;
};

class RecordingLogoTile : public LogoTileWidget {
    Q_OBJECT

public:
    explicit RecordingLogoTile(QWidget *parent);

    void SetLogo(const QString &logo) override { this->logo = logo; }

    QString logo;
};

class RecordingScheduleRow : public ScheduleRowWidget {
    Q_OBJECT

public:
    explicit RecordingScheduleRow(QWidget *parent);

    // Cell text: time text + " " + title, both Latin-1.
    void AddEvent(EpgEventEntry *event) override;
    void InsertEvent(int position, EpgEventEntry *event) override;
    void RemoveEvent(int position) override;
    void RemoveLastEvent() override;
    void Clear() override;
    void ShowScrollBar() override;
    void HideScrollBar() override;

private:
    TvGuideScheduleIconItemList *cells_;
};

// The four recording items.
ListItemFactories RecordingItemFactories();
// How the cases read them.
ListItemProbe RecordingItemProbe();

#endif
