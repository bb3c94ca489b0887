/*
 * Keeps the channel, frequency and bandwidth fields in step and turns their changes into
 * FrequencyChanged signals that carry frequency and bandwidth as text. Both boxes are filled row
 * by row from one computed table, so a row number means the same channel in either. When one box
 * changes, its handler moves the other to the matching row, if there is one, and that box's
 * handler runs inside the call; lastFrequencyText_ ends the round. SendFrequency is the gate that
 * lets only tunable pairs out. SetSearchState switches pages, bars, buttons and animation for the
 * buttons here and for outside callers.
 */
#include "manual_search_view.h"

#include "manual_frequency_text.h"
#include "settings.h"
#include "skin_path.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMovie>
#include <QProgressBar>
#include <QTimer>

namespace {

const QString kBlankCount = QStringLiteral(" ");
const char kGroup[] = "ManualSearch";
const char kIndexKey[] = "ComboBoxIndex";

// The whole table follows from this row and the step: row n is channel 21 + n at 474000 + n * 8000
// kHz, so the last row, 48, is channel 69 at 858000 kHz.
constexpr ManualChannelEntry kFirstChannel = {21, 474000, 8};
constexpr int32_t kChannelStep = 8000;

// Items are matched exactly and with case.
constexpr Qt::MatchFlags kExactText = Qt::MatchExactly | Qt::MatchCaseSensitive;

// A progress bar repaints itself at once, window flush included, whenever
// its value changes what it draws; the screen's bars are drawn with the
// window's next paint instead, as its other widgets are. The lock's
// statuses then reach the receiver's next answer without waiting for a
// paint each, and bars set twice before that paint are painted once.
void SetBarValue(QProgressBar *bar, int value) {
    // An equal value must stop here, because setUpdatesEnabled(true) below schedules a repaint
    // even when setValue changed nothing.
    if (bar->value() == value) {
        return;
    }
    bar->setUpdatesEnabled(false);
    bar->setValue(value);
    bar->setUpdatesEnabled(true); // schedules the repaint
}

} // namespace

ManualSearchView::ManualSearchView(QWidget *parent) : QWidget(parent) {
    // The order matters: setupUi creates the widgets, InitMembers sets the movie path that
    // InitView loads, and the signals are connected last, when the movie exists and filling the
    // boxes can no longer send a frequency.
    setupUi(this);
    InitMembers();
    InitView();
    RetranslateTexts();
    ConnectSignals();
}

ManualSearchView::~ManualSearchView() {
    // The child widgets still exist here, as QWidget's destructor deletes them later, so the
    // channel box can be read. The movie has no parent and QLabel does not own it: it is detached
    // from the label, then deleted by hand.
    SaveSettings();
    signalGifView->setMovie(nullptr);
    delete searchingMovie_;
}

void ManualSearchView::InitMembers() {
    searchingMovie_ = nullptr;
    searchingMoviePath_ = SkinFile(QStringLiteral("image/search/Searching.gif"));
    ChannelComboBox->setInsertPolicy(QComboBox::NoInsert);
    FrequencyComboBox->setInsertPolicy(QComboBox::NoInsert);
    // See docs/decisions/0001-manual-search-no-completer.md.
    // An editable box completes typed text inline with its first matching
    // item while it has the focus: typing 866 would show 802MHZ after the
    // 8, and that frequency would be tuned. The boxes take what is typed
    // as it stands.
    ChannelComboBox->setCompleter(nullptr);
    FrequencyComboBox->setCompleter(nullptr);
    // The filter sits on the boxes and not on their line edits: an editable QComboBox is the focus
    // proxy of its line edit, so the box receives the FocusIn event.
    ChannelComboBox->installEventFilter(this);
    FrequencyComboBox->installEventFilter(this);
    BandwidthLineEdit->installEventFilter(this);
}

void ManualSearchView::InitView() {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    searchingMovie_ = new QMovie(searchingMoviePath_);
    signalGifView->setMovie(searchingMovie_);
    ManualChannelTable[0] = kFirstChannel;
    AddChannelRow(ManualChannelTable[0]);
    for (int row = 1; row < kChannelCount; ++row) {
        const ManualChannelEntry &previous = ManualChannelTable[row - 1];
        ManualChannelTable[row] = {previous.channel + 1, previous.frequency + kChannelStep,
                                   previous.bandwidth};
        AddChannelRow(ManualChannelTable[row]);
    }
    ChannelComboBox->setCurrentIndex(0);
    FrequencyComboBox->setCurrentIndex(0);
    SetSearchState(1);
    RadioChannelLabel->hide();
    ServicesFoundLabel2->hide();
    RadioChannelNumber->setText(kBlankCount);
}

// Adds the same row to both boxes, which keeps their indexes interchangeable: row 1 becomes 22
// and, from 482000, 482MHZ. The bandwidth field has no rows, so each call overwrites it.
void ManualSearchView::AddChannelRow(const ManualChannelEntry &row) {
    ChannelComboBox->addItem(QStringLiteral("%1").arg(row.channel));
    // Every frequency of the band is a whole number of MHz.
    FrequencyComboBox->addItem(
        QStringLiteral("%1MHZ").arg(QString::number(row.frequency).remove(QStringLiteral("000"))));
    BandwidthLineEdit->setText(QStringLiteral("%1MHZ").arg(row.bandwidth));
}

void ManualSearchView::ConnectSignals() {
    connect(StartSearchBt, &QPushButton::clicked, this, &ManualSearchView::SearchBtClicked);
    connect(CancelSearchBt, &QPushButton::clicked, this, &ManualSearchView::CancelBtClicked);
    connect(ExitButton, &QPushButton::clicked, this, &ManualSearchView::ExitBtClicked);
    ConnectComboBoxes();
    connect(searchingMovie_, &QMovie::frameChanged, this, &ManualSearchView::MovieFrameChanged);
    connect(BandwidthLineEdit, &QLineEdit::textEdited, this,
            &ManualSearchView::BandwidthLineEdittextEdited);
}

void ManualSearchView::ConnectComboBoxes() {
    // The frequency box is followed by its text alone, since picking a row changes the text just
    // as typing does. The handles are stored so that SetComboBoxIndex can cut exactly these three
    // connections and make them again.
    comboBoxConnections_[0] = connect(FrequencyComboBox, &QComboBox::editTextChanged, this,
                                      &ManualSearchView::FrequencyComboBoxsetEditText);
    comboBoxConnections_[1] =
        connect(ChannelComboBox, qOverload<int>(&QComboBox::currentIndexChanged), this,
                &ManualSearchView::ChannelComboBoxsetCurrentIndex);
    comboBoxConnections_[2] = connect(ChannelComboBox, &QComboBox::editTextChanged, this,
                                      &ManualSearchView::ChannelComboBoxsetEditText);
}

void ManualSearchView::DisconnectComboBoxes() {
    for (const QMetaObject::Connection &connection : comboBoxConnections_) {
        disconnect(connection);
    }
}

void ManualSearchView::RetranslateTexts() {
    TitleLabel->setText(tr("Manual Channel Search"));
    ChannelLbel->setText(tr("Channel"));
    FrequencyLabel->setText(tr("Frequency"));
    BandwidthLabel->setText(tr("Bandwidth"));
    SearchingLabel->setText(tr("SEARCHING"));
    DTVChannelLabel->setText(tr("DTV Channel:"));
    ServicesFoundLabel1->setText(tr("services found "));
    RadioChannelLabel->setText(tr("Radio Channel:"));
    ServicesFoundLabel2->setText(tr("services found "));
    StrengthLabel->setText(tr("Strength"));
    QualityLabel->setText(tr("Quality "));
    StartSearchBt->setText(tr("Search"));
    CancelSearchBt->setText(tr("Cancel"));
    ExitButton->setText(tr("Exit"));
}

// Only states 0 and 1 touch the Search button's enabled flag; 2, 3 and 5 leave it as it was.
// States 2 and 3 also leave the bars alone, so the last signal values stay on them during and
// after a search.
void ManualSearchView::SetSearchState(int state) {
    const auto barsToZero = [this] {
        SetBarValue(StrengtPprogressBar, 0);
        SetBarValue(QualityProgressBar, 0);
    };
    switch (state) {
    case 0:
        StartSearchBt->setEnabled(false);
        barsToZero();
        SearchStateView->setCurrentIndex(1);
        SearchButtonStae->setCurrentIndex(0);
        break;
    case 1:
        searchingMovie_->stop();
        StartSearchBt->setEnabled(true);
        barsToZero();
        SearchStateView->setCurrentIndex(1);
        SearchButtonStae->setCurrentIndex(0);
        RadioChannelLabel->hide();
        ServicesFoundLabel2->hide();
        RadioChannelNumber->setText(kBlankCount);
        break;
    case 2:
        searchingMovie_->start();
        SearchStateView->setCurrentIndex(0);
        SearchButtonStae->setCurrentIndex(1);
        break;
    case 3:
        searchingMovie_->stop();
        SearchStateView->setCurrentIndex(2);
        SearchButtonStae->setCurrentIndex(0);
        break;
    case 5:
        searchingMovie_->stop();
        barsToZero();
        SearchStateView->setCurrentIndex(1);
        SearchButtonStae->setCurrentIndex(0);
        break;
    default:
        break;
    }
}

void ManualSearchView::SetStrengthValue(int value) {
    SetBarValue(StrengtPprogressBar, value);
}

void ManualSearchView::SetQualityValue(int value) {
    SetBarValue(QualityProgressBar, value);
}

void ManualSearchView::SetSearchDTVCount(const int &count) {
    DTVChannelNumber->setText(QString::number(count));
}

void ManualSearchView::SetSearchRadioCount(const int &count) {
    // A count below 1 blanks only the number. The two radio labels, once shown, stay until state 1
    // hides them.
    if (count < 1) {
        RadioChannelNumber->setText(kBlankCount);
        return;
    }
    RadioChannelLabel->show();
    ServicesFoundLabel2->show();
    RadioChannelNumber->setText(QString::number(count));
}

void ManualSearchView::EmitCurrentFrequency() {
    // The handler drops a text whose display form equals the stored one; clearing that lets the
    // unchanged frequency through.
    lastFrequencyText_.clear();
    FrequencyComboBoxsetEditText(
        FrequencyComboBox->currentText().remove(QStringLiteral("MHZ"), Qt::CaseSensitive));
}

void ManualSearchView::GetFrequency(unsigned int &frequency) {
    QString text = FrequencyComboBox->currentText();
    // Both forms end as kHz: 474MHZ and a typed 474 each become 474000. Text that is no number
    // makes toUInt return 0.
    if (text.endsWith(QStringLiteral("MHZ"), Qt::CaseSensitive)) {
        text.replace(QStringLiteral("MHZ"), QStringLiteral("000"), Qt::CaseSensitive);
    } else {
        text += QStringLiteral("000");
    }
    frequency = text.toUInt();
}

void ManualSearchView::SetComboBoxIndex(const int &index) {
    // With the handlers cut, neither box moves the other, so both are set here, and no send is
    // triggered.
    DisconnectComboBoxes();
    ChannelComboBox->setCurrentIndex(index);
    FrequencyComboBox->setCurrentIndex(index);
    ConnectComboBoxes();
}

QString ManualSearchView::ChannelNameOfFrequency(QString frequency) {
    // A text shorter than the "000" it replaces names no frequency.
    if (frequency.size() < 3) {
        return QString();
    }
    frequency.replace(frequency.size() - 3, 3, QStringLiteral("MHZ"));
    const int position = FrequencyComboBox->findText(frequency, kExactText);
    if (position < 0) {
        return QString();
    }
    // The row found gives the channel by offset: 482000 becomes 482MHZ, found at row 1, hence
    // CH22.
    return QStringLiteral("CH%1").arg(position + kFirstChannel.channel);
}

void ManualSearchView::SearchBtClicked() {
    // The state changes before the signal goes out, so a directly connected slot that sets another
    // state has the last word.
    SetSearchState(2);
    emit SearchBtClickedSignal();
}

void ManualSearchView::CancelBtClicked() {
    SetSearchState(5);
    emit CancelBtClickedSignal();
}

void ManualSearchView::ExitBtClicked() {
    emit ExitBtClickedSignal();
}

void ManualSearchView::FrequencyComboBoxsetEditText(const QString &text) {
    if (text.isEmpty()) {
        return;
    }
    // Read before the channel box moves, because that box's index handler overwrites the field
    // with the row's own bandwidth.
    const QString bandwidth = BandwidthText(BandwidthLineEdit->text());
    const QString display = FrequencyDisplayForm(text);
    const QString kilohertz = FrequencyKilohertzText(text);
    if (display == lastFrequencyText_) {
        return;
    }
    // Stored before the channel box moves: its handler sets this box
    // again, and the same text then ends the round.
    lastFrequencyText_ = display;
    if (kilohertz.size() != 6) {
        // Not a frequency (yet): the one sent last is not what the box
        // shows, so it is not searched.
        StartSearchBt->setEnabled(false);
        return;
    }
    const int position = FrequencyComboBox->findText(display, kExactText);
    if (position >= 0) {
        ChannelComboBox->setCurrentIndex(position);
    } else {
        // A typed frequency between the channels is still sent; only the channel text is emptied.
        // This does not move the box's current index, and the empty text makes its text handler
        // return at once.
        ChannelComboBox->setEditText(QString());
    }
    // A bandwidth the screen does not tune gave way to the channel's own
    // when the channel box moved.
    SendFrequency(kilohertz, ManualBandwidthMhz(bandwidth)
                                 ? bandwidth
                                 : BandwidthText(BandwidthLineEdit->text()));
}

void ManualSearchView::ChannelComboBoxsetCurrentIndex(int index) {
    // Must come before the frequency box moves: that move runs the text handler, which sends, and
    // SendFrequency would refuse an untunable bandwidth. Index -1, no row, leaves the bandwidth
    // alone.
    RepairBandwidth(index);
    FrequencyComboBox->setCurrentIndex(index);
    if (IsBandRow(index)) {
        BandwidthLineEdit->setText(BandwidthOfRow(index));
    }
    emit ChannelComboBoxIndexChanged(index);
}

// Needed beside the index handler for a text that changes while the row does not. After 475 is
// typed the channel box is empty but still on, say, row 0; typing 474 then puts 21 back, which
// gives no index signal, and this handler moves the frequency box.
void ManualSearchView::ChannelComboBoxsetEditText(const QString &text) {
    if (text.isEmpty()) {
        return;
    }
    const int position = ChannelComboBox->findText(text, kExactText);
    if (position >= 0) {
        RepairBandwidth(position);
        FrequencyComboBox->setCurrentIndex(position);
    }
}

// QLineEdit emits textEdited for the user's edits only, so the setText calls in this class do not
// come here. The send skips the lastFrequencyText_ test, as the frequency is usually unchanged.
void ManualSearchView::BandwidthLineEdittextEdited(const QString &text) {
    SendFrequency(FrequencyKilohertzText(FrequencyComboBox->currentText()), BandwidthText(text));
}

void ManualSearchView::FrequencyComboBoxsetCurrentIndex(int index) {
    RepairBandwidth(index);
    ChannelComboBox->setCurrentIndex(index);
    if (IsBandRow(index)) {
        BandwidthLineEdit->setText(BandwidthOfRow(index));
    }
    // This send does not depend on the channel box having moved: if it already stood on the row,
    // no handler ran. It carries the row's bandwidth just set.
    SendFrequency(FrequencyKilohertzText(FrequencyComboBox->currentText()),
                  BandwidthText(BandwidthLineEdit->text()));
    emit FrequencyComboBoxChanged(index);
}

void ManualSearchView::SendFrequency(const QString &kilohertz, const QString &bandwidth) {
    if (!ManualFrequencyKhz(kilohertz) || !ManualBandwidthMhz(bandwidth)) {
        StartSearchBt->setEnabled(false);
        return;
    }
    emit FrequencyChanged(kilohertz, bandwidth);
}

void ManualSearchView::RepairBandwidth(int index) {
    if (IsBandRow(index) && !ManualBandwidthMhz(BandwidthText(BandwidthLineEdit->text()))) {
        BandwidthLineEdit->setText(BandwidthOfRow(index));
    }
}

void ManualSearchView::ChannelComboBoxsetCurrentText(const QString &text) {
    ChannelComboBox->setCurrentText(text);
}

void ManualSearchView::ChannelComboBoxclear() {}

void ManualSearchView::ChannelComboBoxclearEditText() {}

void ManualSearchView::FrequencyComboBoxclear() {}

void ManualSearchView::FrequencyComboBoxclearEditText() {}

void ManualSearchView::FrequencyComboBoxsetCurrentText(const QString &) {}

void ManualSearchView::MovieFrameChanged(int) {}

void ManualSearchView::closeEvent(QCloseEvent *event) {
    if (event->spontaneous()) {
        event->ignore();
        emit ExitBtClickedSignal();
        return;
    }
    QWidget::closeEvent(event);
}

bool ManualSearchView::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn) {
        QLineEdit *field = watched == BandwidthLineEdit   ? BandwidthLineEdit
                           : watched == ChannelComboBox   ? ChannelComboBox->lineEdit()
                           : watched == FrequencyComboBox ? FrequencyComboBox->lineEdit()
                                                          : nullptr;
        // After the event: a click that gave the focus places the cursor
        // first.
        if (field != nullptr) {
            // With the field as context object, the queued call is dropped if the field is
            // destroyed first.
            QTimer::singleShot(0, field, &QLineEdit::selectAll);
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Callers check IsBandRow first: a box without a selection gives -1, and only the first 49 of the
// table's 100 places are filled.
QString ManualSearchView::BandwidthOfRow(int index) const {
    return QStringLiteral("%1MHZ").arg(ManualChannelTable[index].bandwidth);
}

void ManualSearchView::SaveSettings() {
    QSettings *store = Settings::settings();
    if (store == nullptr) {
        return;
    }
    store->beginGroup(QLatin1String(kGroup));
    // The row is stored, not the channel number: channel 21 is saved as 0. The group must be
    // closed again, or later keys on this store would land inside it.
    store->setValue(QLatin1String(kIndexKey), ChannelComboBox->currentIndex());
    store->endGroup();
}
