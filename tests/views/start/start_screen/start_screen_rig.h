// What the start screen's tests share: a start screen of a test function's
// own on the settings singleton with the skin's style sheets, shown at a
// size in a mode once the page switch has run, and progress records as the
// scan sends them.
#ifndef TAVELLO_TESTS_VIEWS_START_START_SCREEN_RIG_H
#define TAVELLO_TESTS_VIEWS_START_START_SCREEN_RIG_H

#include "scan/save_channel_list_view.h"
#include "start/initial_view.h"
#include "start/search_list_item.h"

#include "status_screens_fixture.h"

#include <QStringList>

#include <cstring>
#include <memory>

namespace tavello::test {

// The start screen's page displays restyle whole pages, which takes long
// on a loaded machine under the sanitizers: the waits guard against a hang
// only.
inline constexpr int kStartScreenGuardMs = 60000;

inline bool WaitForStartScreenSwitches() {
    return WaitForPageSwitches(kStartScreenGuardMs);
}

// A progress record of the given percentage naming the TV channels; count
// is the record's TV count (the names' number unless given).
inline std::unique_ptr<SearchProgressInfo_t>
ProgressRecord(int percent, const QStringList &names = {}, int count = -1) {
    auto record = std::make_unique<SearchProgressInfo_t>();
    std::memset(record.get(), 0, sizeof(SearchProgressInfo_t));
    record->m_bPercent = static_cast<uint8_t>(percent);
    record->m_wTvCount = static_cast<uint16_t>(count < 0 ? names.size() : count);
    for (int index = 0; index < names.size() && index < SEARCH_NAME_SLOTS; ++index) {
        const QByteArray name = names[index].toLatin1();
        std::memcpy(record->m_pbTvNames + index * SEARCH_NAME_SLOT_BYTES, name.constData(),
                    std::min<size_t>(name.size(), SEARCH_NAME_SLOT_BYTES));
    }
    return record;
}

// "Channel 1" to "Channel n".
inline QStringList ChannelNames(int n) {
    QStringList names;
    for (int index = 1; index <= n; ++index) {
        names << QStringLiteral("Channel %1").arg(index);
    }
    return names;
}

struct StartScreenRig {
    // Shows the screen at the size in the mode, once the page is switched.
    bool ShowAt(const QSize &size, int mode) {
        view.resize(size);
        view.SetMode(mode);
        view.show();
        return QTest::qWaitForWindowExposed(&view) && WaitForStartScreenSwitches();
    }
    bool SwitchTo(int mode) {
        view.SetMode(mode);
        return WaitForStartScreenSwitches();
    }
    // Feeds one record as the main window does: running total, percent,
    // names, and the result page at 100 %.
    void Feed(int percent, const QStringList &names) {
        total += names.size();
        view.SetFoundChannelCount(total);
        view.SetSearchProgress(percent);
        auto record = ProgressRecord(percent, names);
        view.AddFoundChannels(record.get());
        if (percent == 100) {
            view.SetMode(total != 0 ? InitialView::kSearchSucceed : InitialView::kSearchFailed);
        }
    }
    // The texts of a list's rows from the top: a logo row gives "logo".
    static QStringList RowTexts(QListWidget *list) {
        QStringList texts;
        for (int row = 0; row < list->count(); ++row) {
            auto *widget = qobject_cast<SearchListItem *>(list->itemWidget(list->item(row)));
            if (widget == nullptr) {
                texts << QString();
            } else if (widget->logoLabel->styleSheet().contains(QLatin1String("image: url("))) {
                texts << QStringLiteral("logo");
            } else {
                texts << widget->logoLabel->text();
            }
        }
        return texts;
    }

    StatusLayerFixture fixture;
    InitialView view;
    SaveChannelListView *saveBox = view.findChild<SaveChannelListView *>();
    int total = 0;
};

} // namespace tavello::test

#endif
