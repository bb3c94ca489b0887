/*
 * Fills a fixed page of titled values from one record and passes on the click on the CA menu
 * button. Titles come from RetranslateTexts and values from SetServiceInfo, so either can be
 * called without disturbing the other.
 */
#include "tavello_tv_service_view.h"

#include <cstring>
#include <iterator>

TavelloTVServiceView::TavelloTVServiceView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    RetranslateTexts();
    connect(CIMenuBt, &QPushButton::clicked, this, &TavelloTVServiceView::CIMenuBtClickedSlot);
}

void TavelloTVServiceView::RetranslateTexts() {
    tavelloTvID_title->setText(tr("Tavello TV ID"));
    tavelloTvBouquet_title->setText(tr("Tavello TV bouquet"));
    CaId_title->setText(tr("CA ID"));
    CAVersion_title->setText(tr("CA Version"));
    Brand_title->setText(tr("Brand"));
    Model_title->setText(tr("Model"));
    DeviceSoftwareVersion_title->setText(tr("Device software version"));
    Devicebootloaderversion_title->setText(tr("Device boot loader version"));
    Serialnumber_title->setText(tr("Serial number"));
    CIMenuBt->setText(tr("CA Menu"));
}

void TavelloTVServiceView::SetServiceInfo(const customise_info_t *info) {
    // The position is the only link between label and record: values[2], the CA ID, gets
    // m_acField[2]. A new label has to go where its field stands in the record.
    QLabel *const values[] = {tavelloTvID_text,
                              tavelloTvBouquet_text,
                              CaId_text,
                              CAVersion_text,
                              Brand_text,
                              Model_text,
                              DeviceSoftwareVersion_text,
                              Devicebootloaderversion_text,
                              Serialnumber_text};
    // Strictly less: nine labels need a record of at least ten fields.
    static_assert(std::size(values) < CUSTOMISE_INFO_FIELDS, "the record has a field per value");
    for (size_t row = 0; row < std::size(values); ++row) {
        const char *field = info->m_acField[row];
        // A field that fills its whole size may lack a terminating zero; strnlen stops at the
        // field's end.
        const size_t length = strnlen(field, CUSTOMISE_INFO_FIELD_SIZE);
        values[row]->setText(QString::fromUtf8(field, static_cast<int>(length)));
    }
}

void TavelloTVServiceView::ClearServiceInfo() {}

void TavelloTVServiceView::CIMenuBtClickedSlot() {
    emit CIMenuBtClicked();
}
