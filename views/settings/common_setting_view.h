// The common settings pages: one frameless window with eight pages of
// mutually exclusive radio buttons (teletext mode, display language,
// preferred audio and subtitle language, zoom, aspect ratio, always on top,
// hardware acceleration). Checking a button stores the page's choice in its
// group of the settings file and emits the button's signal; the main window
// (for teletext the teletext view) applies it. The view never reads the
// settings file: at start the main window checks the stored buttons, which
// runs the same slots.
//
// Every page whose choice is applied at start writes its whole group when a
// button becomes checked, so the file always holds exactly the shown choice
// even when the program ends without closing the view; the display language
// writes its own key (the language switch rewrites both), and hardware
// acceleration is written only on close. Closing writes all eight groups;
// hiding re-emits the teletext choice.
#ifndef TAVELLO_VIEWS_SETTINGS_COMMON_SETTING_VIEW_H
#define TAVELLO_VIEWS_SETTINGS_COMMON_SETTING_VIEW_H

#include "ui_common_setting_view.h"

#include <QWidget>

#include <initializer_list>

class QRadioButton;

class CommonSettingView : public QWidget {
    Q_OBJECT

public:
    explicit CommonSettingView(QWidget *parent = nullptr);

    // The form's text step, then the texts of the buttons and captions.
    void RetranslateTexts();
    // The eight groups, in file order.
    void SaveSettings();
    void SaveTeleTextSetting();
    void SaveOSDLanguageSetting();
    void SaveAudioLanguageSetting();
    void SaveSubtitleLanguageSetting();
    void SaveZoomSetting();
    void SaveAspectRatioSetting();
    void SaveHardwareAcceleration();
    void SaveForgrounSetting();

    // The pages and their buttons; the main window opens a page with
    // ui.SettingStacked->setCurrentWidget and checks the stored buttons.
    Ui_CommonSettingView ui;

signals:
    void FullScreenBttoggledSig();
    void TransParentBttoggledSig();
    void SubTitleBttoggledSig();
    void OSDDeutschBttoggledSig();
    void OSDEnglishBttoggledSig();
    void AudioDeutschBttoggledSig();
    void AudioEnglishBttoggledSig();
    void SubtitleLanguageDeutschBttoggledSig();
    void SubtitleLanguageEnglishBttoggledSig();
    void SubtitleLanguageInactiveBttoggledSig();
    void ZoomActiveBttoggledSig();
    void ZoomInactiveBttoggledSig();
    void AspectRatioDefaultBttoggledSig();
    void AspectRatioFullscreenBttoggledSig();
    void AspectRatio21_9BttoggledSig();
    void AspectRatio16_9BttoggledSig();
    void AspectRatio4_3BttoggledSig();
    void HardwareAccelerationInactiveSig();
    void HardwareAccelerationActiveSig();
    void ForgrounOffBttoggledSig();
    void ForgrounOnBttoggledSig();

public slots:
    // Each does nothing for false; for true it stores (see above) and
    // emits its signal.
    void FullScreenBttoggledSlot(bool checked);
    void TransParentBttoggledSlot(bool checked);
    void SubTitleBttoggledSlot(bool checked);
    void OSDDeutschBttoggledSlot(bool checked);
    void OSDEnglishBttoggledSlot(bool checked);
    void AudioDeutschBttoggledSlot(bool checked);
    void AudioEnglishBttoggledSlot(bool checked);
    void SubtitleLanguageDeutschBttoggledSlot(bool checked);
    void SubtitleLanguageEnglishBttoggledSlot(bool checked);
    void SubtitleLanguageInactiveBttoggledSlot(bool checked);
    void ZoomActiveBttoggledSlot(bool checked);
    void ZoomInactiveBttoggledSlot(bool checked);
    void AspectRatioDefaultBttoggledSlot(bool checked);
    void AspectRatioFullscreenBttoggledSlot(bool checked);
    void AspectRatio21_9BttoggledSlot(bool checked);
    void AspectRatio16_9BttoggledSlot(bool checked);
    void AspectRatio4_3BttoggledSlot(bool checked);
    void HardwareAccelerationInactiveSlot(bool checked);
    void HardwareAccelerationActiveSlot(bool checked);
    void ForgrounOffBttoggledSlot(bool checked);
    void ForgrounOnBttoggledSlot(bool checked);

protected:
    // Accepts, then writes all eight groups.
    void closeEvent(QCloseEvent *event) override;
    // Re-emits the signal of the checked teletext button, if any.
    void hideEvent(QHideEvent *event) override;

private:
    struct StoredButton {
        const char *key;
        QRadioButton *button;
    };
    // Writes each key as its button's check state into group; nothing
    // without an open settings store.
    static void WriteGroup(const char *group, std::initializer_list<StoredButton> keys);
    // A slot's work: nothing unless checked; then store (when given) and
    // emit signal.
    void Choose(bool checked, void (CommonSettingView::*store)(),
                void (CommonSettingView::*signal)());
    void SaveOSDDeutschKey();
    void SaveOSDEnglishKey();
};

#endif
