// The list widgets' case library on the real guide items, which
// RegisterViewListItems() registers. The play list's rows stay the library's
// recording ones: the overlays' tests run the cases on the real row.
#include "list_cases/list_cases.h"
#include "recording_items.h"

#include "guide/tv_guide_icon_list_item.h"
#include "guide/tv_guide_logo_icon_list_item.h"

#include "global_application.h"
#include "list_item_factories.h"
#include "offscreen_screen_leak.h"
#include "view_list_items.h"

#include <QLabel>

namespace {

// The label is looked up by its object name, so the result is null if no child is called
// "LogoLabel"; the probes below use it unchecked, and only once IsGuideItem() has matched.
QLabel *LogoLabelOf(QWidget *item) {
    return item->findChild<QLabel *>(QStringLiteral("LogoLabel"));
}

bool IsGuideItem(QWidget *item) {
    return qobject_cast<TvGuideIconListItem *>(item) != nullptr ||
           qobject_cast<TvGuideLogoIconListItem *>(item) != nullptr;
}

// Reads the guide's tiles; hands every other item to the recording probe.
ListItemProbe GuideItemProbe() {
    // Each lambda captures this by value, because the returned probe outlives the local.
    const ListItemProbe recording = RecordingItemProbe();
    ListItemProbe probe;
    probe.logoText = [recording](QWidget *item) {
        if (!IsGuideItem(item)) {
            return recording.logoText(item);
        }
        QLabel *label = LogoLabelOf(item);
        // A picture takes precedence and yields an empty string, so a non-empty result means the
        // tile shows its logo as text.
        return !label->pixmap(Qt::ReturnByValue).isNull() ? QString() : label->text();
    };
    probe.showsPicture = [recording](QWidget *item) {
        if (!IsGuideItem(item)) {
            return recording.showsPicture(item);
        }
        QLabel *label = LogoLabelOf(item);
        return !label->pixmap(Qt::ReturnByValue).isNull();
    };
    probe.title = [recording](QWidget *item) {
        // Only the channel tile has a title, time and progress; for a logo tile the cast gives
        // null, so it goes to the recording probe here, unlike in logoText and showsPicture.
        auto *tile = qobject_cast<TvGuideIconListItem *>(item);
        return tile != nullptr ? tile->ChanelNameLabel->GetText() : recording.title(item);
    };
    probe.time = [recording](QWidget *item) {
        auto *tile = qobject_cast<TvGuideIconListItem *>(item);
        return tile != nullptr ? tile->TimeLabel->text() : recording.time(item);
    };
    probe.progress = [recording](QWidget *item) {
        auto *tile = qobject_cast<TvGuideIconListItem *>(item);
        return tile != nullptr ? tile->ChannelProgressBar->value() : recording.progress(item);
    };
    return probe;
}

} // namespace

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    const ListItemFactories recording = RecordingItemFactories();
    // Starts from empty factories, so that those read back below come from
    // RegisterViewListItems().
    SetListItemFactories(ListItemFactories{});
    RegisterViewListItems();
    ListItemFactories factories = GetListItemFactories();
    // This changes a local copy, which takes effect only through the SetListItemFactories() call
    // that follows; the rows it makes are the ones GuideItemProbe() passes on to the recording
    // probe.
    factories.playListRow = recording.playListRow;
    SetListItemFactories(factories);
    return RunListCases(argc, argv, GuideItemProbe());
}
