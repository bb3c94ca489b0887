// The audio-and-video sub-menu beside the settings menu: under the captions
// "AUDIO" and "VIDEO" one button per choice page of the common settings
// view. A click marks the button (a second click clears it), clears the
// others and emits the button's signal; the main window opens the page.
// "Zoom" and "Hardware acceleration" stay hidden.
#ifndef TAVELLO_VIEWS_SETTINGS_AUDIO_AND_VIDEO_SETTING_VIEW_H
#define TAVELLO_VIEWS_SETTINGS_AUDIO_AND_VIDEO_SETTING_VIEW_H

#include "ui_audio_and_video_setting_view.h"

#include <QList>
#include <QString>
#include <QWidget>

class AudioAndVideoSettingView : public QWidget, public Ui_AudioAndVideoSettingView {
    Q_OBJECT

public:
    explicit AudioAndVideoSettingView(QWidget *parent = nullptr);

    // The captions and button texts; the marks stay.
    void RetranslateTexts();
    // Only the enabled state of the hidden hardware-acceleration button.
    void SetHardwareAccelerationEnabled(bool enabled);
    // No button marked.
    void UncheckAllButtons();

signals:
    void AudioStreamBtClickedSig();
    void SubtitleLanguageBtClickedSig();
    void ZoomBtClickedSig();
    void AspectRatioBtClickedSig();
    void ForegroundBtClickedSig();
    void HardwareAccelerationBtSig();

public slots:
    void AudioStreamBtClickedSlot();
    void SubtitleLanguageBtClickedSlot();
    void ZoomBtClickedSlot();
    void AspectRatioBtClickedSlot();
    void ForegroundBtClickedSlot();
    void HardwareAccelerationBtSlot();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The six choice buttons in the order UncheckAllButtons clears them.
    QList<QPushButton *> Choices() const;
    // Clears every choice but kept, which keeps its own state.
    void ClearOthers(QPushButton *kept);

    QString shadowPath_;
};

#endif
