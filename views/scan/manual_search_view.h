// The manual channel search screen: the user picks one UHF channel (21 to
// 69), picks or types its frequency and may change the bandwidth; every
// change hands the frequency (kHz) and the bandwidth (MHz) to the main
// window, which tunes to it and feeds the strength and quality bars back.
// Search scans that one frequency and the result page shows the services
// found. The screen never talks to the receiver itself.
//
// The main window also names the channels of the automatic search with
// ChannelNameOfFrequency and reads the searched frequency with
// GetFrequency.
#ifndef TAVELLO_VIEWS_SCAN_MANUAL_SEARCH_VIEW_H
#define TAVELLO_VIEWS_SCAN_MANUAL_SEARCH_VIEW_H

#include "ui_manual_search_view.h"

#include <QMetaObject>
#include <QString>
#include <QWidget>

#include <cstdint>

class QMovie;

// One channel of the band: number, centre frequency in kHz, bandwidth in
// MHz.
struct ManualChannelEntry {
    int32_t channel;
    int32_t frequency;
    int32_t bandwidth;
};

class ManualSearchView : public QWidget, public Ui_ManualSearchView {
    Q_OBJECT

public:
    // The band: 49 channels from 21 at 474000 kHz in steps of 8000 kHz.
    static constexpr int kChannelCount = 49;

    explicit ManualSearchView(QWidget *parent = nullptr);
    // Stores the chosen channel ("ManualSearch"/"ComboBoxIndex").
    ~ManualSearchView() override;

    void RetranslateTexts();
    // 0 not searchable, 1 ready, 2 searching, 3 result, 5 cancelled; other
    // values change nothing.
    void SetSearchState(int state);
    void SetStrengthValue(int value);
    void SetQualityValue(int value);
    void SetSearchDTVCount(const int &count);
    void SetSearchRadioCount(const int &count);
    // Sends the current frequency again, even when it is unchanged.
    void EmitCurrentFrequency();
    // The frequency box's frequency in kHz; 0 when the text is no number.
    void GetFrequency(unsigned int &frequency);
    // Selects a channel without sending anything and without touching the
    // bandwidth; an index outside the band leaves both boxes empty.
    void SetComboBoxIndex(const int &index);
    // "CH" and the channel number of a frequency of the band in kHz; an
    // empty text for any other frequency.
    QString ChannelNameOfFrequency(QString frequency);

signals:
    void SearchBtClickedSignal();
    void CancelBtClickedSignal();
    void ExitBtClickedSignal();
    void FrequencyChanged(const QString &Frequency, const QString &Bnadwidth);
    void ChannelComboBoxIndexChanged(int index);
    void FrequencyComboBoxChanged(int index);
    // Declared for the main window's connections; never emitted.
    void ChannelComboBoxIndexChanged(const QString &text);
    void ChannelComboBoxTextChanged(const QString &text);
    void FrequencyComboBoxChanged(const QString &text);
    void FrequencyComboBoxTextChanged(const QString &text);

public slots:
    void SearchBtClicked();
    void CancelBtClicked();
    void ExitBtClicked();
    void FrequencyComboBoxsetEditText(const QString &text);
    void ChannelComboBoxsetCurrentIndex(int index);
    void ChannelComboBoxsetEditText(const QString &text);
    void BandwidthLineEdittextEdited(const QString &text);
    void FrequencyComboBoxsetCurrentIndex(int index);
    void ChannelComboBoxsetCurrentText(const QString &text);
    void ChannelComboBoxclear();
    void ChannelComboBoxclearEditText();
    void FrequencyComboBoxclear();
    void FrequencyComboBoxclearEditText();
    void FrequencyComboBoxsetCurrentText(const QString &text);
    void MovieFrameChanged(int index);

protected:
    // A close request of the window system acts as Exit: the main window
    // hides the screen on its own exit path, and the screen, which a close
    // would delete, stays alive for the main window's status calls. Only
    // the main window's close() at shut-down destroys it.
    void closeEvent(QCloseEvent *event) override;
    // A field that takes the focus has its whole text selected, so that
    // what is typed replaces the shown value.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitMembers();
    void InitView();
    void ConnectSignals();
    void ConnectComboBoxes();
    void DisconnectComboBoxes();
    void AddChannelRow(const ManualChannelEntry &row);
    void SaveSettings();
    bool IsBandRow(int index) const { return index >= 0 && index < kChannelCount; }
    QString BandwidthOfRow(int index) const;
    // Sends the frequency and bandwidth texts when both name values the
    // screen tunes; otherwise sends nothing and disables Search until a
    // frequency is sent again (the main window then enables it).
    void SendFrequency(const QString &kilohertz, const QString &bandwidth);
    // Gives the bandwidth field the channel's own bandwidth when the field
    // holds none the screen tunes, so that a picked channel is sent.
    void RepairBandwidth(int index);

    ManualChannelEntry ManualChannelTable[100] = {};
    QMovie *searchingMovie_ = nullptr;
    QString searchingMoviePath_;
    // The display form of the last frequency text handled; it ends the
    // re-entry between the two boxes.
    QString lastFrequencyText_;
    QMetaObject::Connection comboBoxConnections_[3];
};

#endif
