// The volume popup: a vertical slider from 0 to 100 and a mute button. Every
// change of the slider sets the player's audio volume; muting keeps the
// volume that unmuting restores. The volume and the mute state are read
// from the settings group "VioceContral" at construction and written back
// when the control is deleted (closing it deletes it).
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_VIOCE_CONTRAL_BT_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_VIOCE_CONTRAL_BT_H

#include "ui_vioce_contral_bt.h"

#include <QWidget>

#include <cstdint>

class KvStyle;

class VioceContralBt : public QWidget, public Ui_VioceContralBt {
    Q_OBJECT

public:
    explicit VioceContralBt(QWidget *parent = nullptr);
    // Writes the settings.
    ~VioceContralBt() override;

    void SetVolume(const int &value);
    int GetVolume();
    // The control has no texts.
    void RetranslateTexts();

    // The audio volume word of a volume 0 to 100: the level
    // volume x 65535 / 100 in both halves.
    static uint32_t VolumeWord(int volume);

signals:
    void VioceChangedSig(int m_nValue);

public slots:
    void VioceChanged(int m_nValue);
    void SliderMousePressed();
    void VolumeupChecked(bool checked);

protected:
    // A close request of the window system only hides the popup: the main
    // window keeps its pointer until it closes the control itself at
    // shut-down, which deletes it.
    void closeEvent(QCloseEvent *event) override;

private:
    void LoadSettings();
    void SaveSettings();
    void SetWaveOutVolume(int volume);

    int rememberedVolume_ = 50;
    KvStyle *sliderStyle_ = nullptr;
};

#endif
