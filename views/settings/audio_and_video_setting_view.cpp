/*
 * Builds the audio-and-video panel and keeps its buttons' marks in step with the last click. Each
 * click runs a slot that clears the other buttons through ClearOthers and then emits the matching
 * signal, so a directly connected receiver already finds the marks settled. Choices supplies the
 * button list that the clearing loop walks, hidden buttons included. Painting is left to
 * PaintSettingPanel, which needs the shadow picture's path resolved in the constructor.
 */
#include "audio_and_video_setting_view.h"

#include "see_through_shape.h"
#include "setting_panel_paint.h"

#include "skin_path.h"

AudioAndVideoSettingView::AudioAndVideoSettingView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    shadowPath_ = SkinFile(QStringLiteral("image/MainMenu/MENU3-shadow.png"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setAttribute(Qt::WA_TranslucentBackground);
    // PaintSettingPanel subtracts the same constant from the panel's width, so the strip handled
    // here and the strip painted there must keep one width.
    LeaveShadowStripOutUnlessComposited(this, kSettingPanelShadowWidth);
    ZoomBt->hide();
    HardwareAccelerationBt->hide();
    RetranslateTexts();
    connect(AudioStreamBt, &QPushButton::clicked, this,
            &AudioAndVideoSettingView::AudioStreamBtClickedSlot);
    connect(SubtitleLanguageBt, &QPushButton::clicked, this,
            &AudioAndVideoSettingView::SubtitleLanguageBtClickedSlot);
    connect(ZoomBt, &QPushButton::clicked, this, &AudioAndVideoSettingView::ZoomBtClickedSlot);
    connect(AspectRatioBt, &QPushButton::clicked, this,
            &AudioAndVideoSettingView::AspectRatioBtClickedSlot);
    connect(ForegroundBt, &QPushButton::clicked, this,
            &AudioAndVideoSettingView::ForegroundBtClickedSlot);
    connect(HardwareAccelerationBt, &QPushButton::clicked, this,
            &AudioAndVideoSettingView::HardwareAccelerationBtSlot);
}

void AudioAndVideoSettingView::RetranslateTexts() {
    AudioLabel->setText(tr("AUDIO"));
    VideoLabel->setText(tr("VIDEO"));
    AudioStreamBt->setText(tr("Preferred audio stream"));
    SubtitleLanguageBt->setText(tr("preferred subtitle \nlanguage"));
    ZoomBt->setText(tr("Zoom"));
    AspectRatioBt->setText(tr("Aspect Ratio"));
    ForegroundBt->setText(tr("Foreground"));
    HardwareAccelerationBt->setText(tr("Hardware \nacceleration"));
}

void AudioAndVideoSettingView::SetHardwareAccelerationEnabled(bool enabled) {
    HardwareAccelerationBt->setEnabled(enabled);
}

// A button missing from this list would keep its mark when another is clicked, so a new choice
// belongs here as well as in the constructor's connections.
QList<QPushButton *> AudioAndVideoSettingView::Choices() const {
    return {AudioStreamBt, SubtitleLanguageBt, ZoomBt,
            AspectRatioBt, ForegroundBt,       HardwareAccelerationBt};
}

void AudioAndVideoSettingView::UncheckAllButtons() {
    // No button equals nullptr, so the loop spares none.
    ClearOthers(nullptr);
}

void AudioAndVideoSettingView::ClearOthers(QPushButton *kept) {
    for (QPushButton *choice : Choices()) {
        if (choice != kept) {
            // setChecked can emit toggled but not clicked, so clearing a button does not run its
            // slot.
            choice->setChecked(false);
        }
    }
}

void AudioAndVideoSettingView::AudioStreamBtClickedSlot() {
    ClearOthers(AudioStreamBt);
    emit AudioStreamBtClickedSig();
}

void AudioAndVideoSettingView::SubtitleLanguageBtClickedSlot() {
    ClearOthers(SubtitleLanguageBt);
    emit SubtitleLanguageBtClickedSig();
}

void AudioAndVideoSettingView::ZoomBtClickedSlot() {
    ClearOthers(ZoomBt);
    emit ZoomBtClickedSig();
}

void AudioAndVideoSettingView::AspectRatioBtClickedSlot() {
    ClearOthers(AspectRatioBt);
    emit AspectRatioBtClickedSig();
}

void AudioAndVideoSettingView::ForegroundBtClickedSlot() {
    ClearOthers(ForegroundBt);
    emit ForegroundBtClickedSig();
}

void AudioAndVideoSettingView::HardwareAccelerationBtSlot() {
    ClearOthers(HardwareAccelerationBt);
    emit HardwareAccelerationBtSig();
}

void AudioAndVideoSettingView::paintEvent(QPaintEvent *) {
    PaintSettingPanel(this, shadowPath_, QColor(QLatin1String(kAudioVideoPanelBlock)));
}
