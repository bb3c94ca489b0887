// The left list of the channel sorting page: the original channel list, a
// drag source only. Its drags carry the selected rows in ascending order
// ("application/x-ChannelListItemIndex"), which the custom list adds.
#ifndef TAVELLO_VIEWS_SCAN_ORIGINAL_CHANNEL_LIST_H
#define TAVELLO_VIEWS_SCAN_ORIGINAL_CHANNEL_LIST_H

#include <QListWidget>

struct ChannelsItem;

class OriginalChannelList : public QListWidget {
    Q_OBJECT

public:
    explicit OriginalChannelList(QWidget *parent = nullptr);

    // Appends a row with the channel's row text.
    void AddItem(ChannelsItem *item);
    void RemoveItem(int row);
    void ClearItems();

protected:
    QMimeData *mimeData(const QList<QListWidgetItem *> items) const override;
};

#endif
