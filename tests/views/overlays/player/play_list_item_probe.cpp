/*
 * Gives the shared list cases a set of callbacks that read a play-list row's labels and bar. Each
 * callback takes a plain widget and casts it first, so a null pointer or a widget of another class
 * yields an empty value, not a crash.
 */
#include "play_list_item_probe.h"

#include "shown_picture.h"

#include "overlays/player/play_list_item.h"

namespace {

PlayListItem *Row(QWidget *item) {
    return qobject_cast<PlayListItem *>(item);
}

} // namespace

ListItemProbe PlayListItemProbe() {
    ListItemProbe probe;
    probe.logoText = [](QWidget *item) {
        PlayListItem *row = Row(item);
        return row != nullptr ? row->LogoLabel->text() : QString();
    };
    probe.showsPicture = [](QWidget *item) {
        PlayListItem *row = Row(item);
        return row != nullptr && ShowsPicture(*row->LogoLabel);
    };
    probe.title = [](QWidget *item) {
        PlayListItem *row = Row(item);
        return row != nullptr ? row->TitleLabel->GetText() : QString();
    };
    probe.time = [](QWidget *item) {
        PlayListItem *row = Row(item);
        return row != nullptr ? row->Timelabel->text() : QString();
    };
    probe.progress = [](QWidget *item) {
        PlayListItem *row = Row(item);
        // -1 stands for no row, since 0 is a value the bar itself can have.
        return row != nullptr ? row->progressBar->value() : -1;
    };
    return probe;
}
