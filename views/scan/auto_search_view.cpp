/*
 * Moves the search screen between its pages and shows the figures it is given. SetSearchState()
 * picks the pages together with the button row and the description. Search, Cancel and the exit
 * buttons change the state themselves and then emit their signal; Scan Again, Yes and No just
 * emit, so the next page is up to whoever receives it. Progress and counts arrive through the
 * setters, which do not look at the state.
 */
#include "auto_search_view.h"

#include <QCloseEvent>

namespace {

const QString kBlankCount = QStringLiteral(" ");

} // namespace

AutoSearchView::AutoSearchView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    SetSearchState(1);
    // The radio texts stay hidden until SetSearchRadioCount() gets a count above 0.
    for (QLabel *radio :
         {RadioChannelLabel, ServicesFoundLabel2, RadioChannelLabel_2, ServicesFoundLabel2_2}) {
        radio->hide();
    }
    RadioChannelNumber->setText(kBlankCount);
    RadioChannelNumber_2->setText(kBlankCount);
    RetranslateTexts();
    connect(exitBt, &QPushButton::clicked, this, &AutoSearchView::ExitBtClicked);
    connect(exitBt_2, &QPushButton::clicked, this, &AutoSearchView::ExitBtClicked);
    connect(searchBt, &QPushButton::clicked, this, &AutoSearchView::SearchBtClicked);
    connect(cancelBt, &QPushButton::clicked, this, &AutoSearchView::CancelBtClicked);
    connect(scanAgainBt, &QPushButton::clicked, this, &AutoSearchView::ScanAgainBtClicked);
    connect(YesBt, &QPushButton::clicked, this, &AutoSearchView::YesButtonClicked);
    connect(NoBt, &QPushButton::clicked, this, &AutoSearchView::NoButtonClicked);
}

void AutoSearchView::SetSearchState(int state) {
    switch (state) {
    // Shows the same pages as state 1 but locks Search and resets no figures.
    case 0:
        ControlStacked->setCurrentWidget(beforsearch);
        ShowStacked->setCurrentWidget(pictureWidget);
        searchBt->setEnabled(false);
        break;
    case 1:
        ControlStacked->setCurrentWidget(beforsearch);
        ShowStacked->setCurrentWidget(pictureWidget);
        searchBt->setEnabled(true);
        // A scan stopped at the question leaves the Yes and No buttons in front, so Cancel is put
        // back for the next one.
        searchingStack->setCurrentWidget(cancelButton);
        progressBar->setValue(0);
        SetCurrentChannel(QString());
        RadioChannelLabel_2->hide();
        ServicesFoundLabel2_2->hide();
        RadioChannelNumber->setText(kBlankCount);
        RadioChannelNumber_2->setText(kBlankCount);
        break;
    // Resets no progress or counts, so coming back here from the stop question keeps them.
    case 2:
        ControlStacked->setCurrentWidget(searching);
        ShowStacked->setCurrentWidget(pictureWidget);
        searchingStack->setCurrentWidget(cancelButton);
        searchDescStacked->setCurrentWidget(descrip3);
        break;
    case 3:
    case 4:
        // Both results share one page and differ in the description alone.
        ControlStacked->setCurrentWidget(searchcomplete);
        ShowStacked->setCurrentWidget(mediaWidget);
        searchDescStacked_2->setCurrentWidget(state == 3 ? descrip5 : descrip6);
        break;
    // Stays on the searching page, where progress and channel can go on updating while the
    // question stands.
    case 5:
        ControlStacked->setCurrentWidget(searching);
        ShowStacked->setCurrentWidget(pictureWidget);
        searchingStack->setCurrentWidget(YesNoButton);
        searchDescStacked->setCurrentWidget(descrip2);
        break;
    default:
        break;
    }
}

void AutoSearchView::RetranslateTexts() {
    // tr() translates at the time of the call, so the texts follow a new language once this runs
    // again.
    TitleLabel->setText(tr("Auto Channel Search"));
    descriptionlabel_1->setText(tr("Check your antenna connection."));
    descriptionlabel_4->setText(
        tr("Note:This search will erase your current channel list.\nClick Search to start."));
    searchBt->setText(tr("Search"));
    exitBt->setText(tr("Cancel"));
    exitBt_2->setText(tr("Exit"));
    DTVChannelLabel->setText(tr("DTV Channel:"));
    DTVChannelLabel_2->setText(tr("DTV Channel:"));
    for (QLabel *suffix :
         {ServicesFoundLabel1, ServicesFoundLabel2, ServicesFoundLabel1_2, ServicesFoundLabel2_2}) {
        suffix->setText(tr("services found"));
    }
    RadioChannelLabel->setText(tr("Radio Channel:"));
    RadioChannelLabel_2->setText(tr("Radio Channel:"));
    cancelBt->setText(tr("Cancel"));
    scanAgainBt->setText(tr("Scan Again"));
    YesBt->setText(tr("Yes"));
    NoBt->setText(tr("No"));
    descriptionlabel_2->setText(tr("Stop auto channel Search..."));
    descriptionlabel_3->setText(tr("Processing auto channel Search..."));
    descriptionlabel_5->setText(tr("Auto channel search complete."));
    descriptionlabel_6->setText(tr("Auto channel search not complete."));
}

void AutoSearchView::ExitBtClicked() {
    // The state is set before the signal, so a directly connected receiver that calls
    // SetSearchState() has the last word.
    SetSearchState(1);
    emit AutoSearchExit();
}

void AutoSearchView::SearchBtClicked() {
    SetSearchState(2);
    emit SearchBtClickedSig();
}

void AutoSearchView::CancelBtClicked() {
    SetSearchState(5);
    emit CancelBtClickedSig();
}

void AutoSearchView::ScanAgainBtClicked() {
    emit ScanAgainBtClickedSig();
}

void AutoSearchView::YesButtonClicked() {
    emit YesButtonClickedSig();
}

void AutoSearchView::NoButtonClicked() {
    emit NoButtonClickedSig();
}

void AutoSearchView::SetProgreeValue(int m_nValue) {
    progressBar->setValue(m_nValue);
    // The last percent sign has no digit after it and stays as text: 42 gives "42%".
    progressValue->setText(QStringLiteral("%1%").arg(m_nValue));
}

void AutoSearchView::SetCurrentChannel(QString m_cName) {
    currChannel->setText(m_cName);
}

void AutoSearchView::SetSearchDTVCount(int m_nValue) {
    DTVChannelNumber->setText(QString::number(m_nValue));
    DTVChannelNumber_2->setText(QString::number(m_nValue));
}

void AutoSearchView::SetSearchRadioCount(int m_nValue) {
    // Blanks the numbers but leaves the labels as they are; showing them is left to a positive
    // count.
    if (m_nValue <= 0) {
        RadioChannelNumber->setText(kBlankCount);
        RadioChannelNumber_2->setText(kBlankCount);
        return;
    }
    for (QLabel *radio :
         {RadioChannelLabel, ServicesFoundLabel2, RadioChannelLabel_2, ServicesFoundLabel2_2}) {
        radio->show();
    }
    RadioChannelNumber->setText(QString::number(m_nValue));
    RadioChannelNumber_2->setText(QString::number(m_nValue));
}

void AutoSearchView::closeEvent(QCloseEvent *event) {
    // A close() call of the program is not spontaneous and goes through to the base class.
    if (event->spontaneous()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
