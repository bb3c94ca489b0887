/*
 * Helpers that show a list, find the widget of a row and fill a play list, and the base class that
 * holds one fixture per case object and compares the rows of two lists. The comparison fetches its
 * widgets through RowWidget, so a widget that is made late exists before the probe reads it.
 */
#include "list_case_support.h"

#include "display_records.h"

#include "item_widget_list.h"
#include "play_list_view.h"

#include <QTest>

namespace tavello::test {

bool ShowList(QListWidget &list, const QSize &size) {
    list.resize(size);
    list.show();
    return QTest::qWaitForWindowExposed(&list);
}

QWidget *RowWidget(QListWidget &list, int row) {
    if (auto *lazy = qobject_cast<ItemWidgetList *>(&list)) {
        return lazy->RowWidget(row);
    }
    QListWidgetItem *item = list.item(row);
    return item != nullptr ? list.itemWidget(item) : nullptr;
}

QPoint RowCentre(const QListWidget &list, int row) {
    return list.visualItemRect(list.item(row)).center();
}

void AddPlayListRows(PlayListView &view, int rows) {
    for (int i = 0; i < rows; ++i) {
        // Must outlive the MakeRecord call below, because texts.event only points into it.
        const QByteArray event = "Event " + QByteArray::number(i);
        RecordTexts texts;
        texts.event = event.constData();
        view.AddItem(MakeRecord(texts).get());
    }
}

} // namespace tavello::test

void ListCaseClass::initTestCase() {
    qRegisterMetaType<QListWidgetItem *>();
    qRegisterMetaType<dvb_service_t *>();
    qRegisterMetaType<pChannelsItem>();
    qRegisterMetaType<pChannelsItem>("pChannelsItem");
    fixture_ = std::make_unique<tavello::test::PlayerFixture>();
    fixture_->Init();
}

bool ListCaseClass::RowsShowTheSame(QListWidget &got, QListWidget &want, int row) const {
    QWidget *gotRow = tavello::test::RowWidget(got, row);
    QWidget *wantRow = tavello::test::RowWidget(want, row);
    // The probe is not asked about a null widget: the rows match here only when both have none.
    if (gotRow == nullptr || wantRow == nullptr) {
        return gotRow == wantRow;
    }
    const bool picture = probe_.showsPicture(wantRow);
    return probe_.showsPicture(gotRow) == picture &&
           (picture || probe_.logoText(gotRow) == probe_.logoText(wantRow)) &&
           probe_.title(gotRow) == probe_.title(wantRow) &&
           probe_.time(gotRow) == probe_.time(wantRow) &&
           probe_.progress(gotRow) == probe_.progress(wantRow) &&
           got.item(row)->sizeHint() == want.item(row)->sizeHint();
}

// RunListCases keeps its three case objects until it returns, so without the reset one class's
// fixture would still exist while the next class sets up its own.
void ListCaseClass::cleanupTestCase() {
    fixture_.reset();
}
