#include "list_case_support.h"

#include "display_records.h"

#include "play_list_view.h"

#include <QTest>

namespace tavello::test {

bool ShowList(QListWidget &list, const QSize &size) {
    list.resize(size);
    list.show();
    return QTest::qWaitForWindowExposed(&list);
}

QWidget *RowWidget(const QListWidget &list, int row) {
    QListWidgetItem *item = list.item(row);
    return item != nullptr ? list.itemWidget(item) : nullptr;
}

QPoint RowCentre(const QListWidget &list, int row) {
    return list.visualItemRect(list.item(row)).center();
}

void AddPlayListRows(PlayListView &view, int rows) {
    for (int i = 0; i < rows; ++i) {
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

void ListCaseClass::cleanupTestCase() {
    fixture_.reset();
}
