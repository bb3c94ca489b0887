/*
 * Turns radio button changes into stored settings and signals. The constructor connects the
 * toggled signal of each listed button to its own slot, and each slot hands Choose a signal and a
 * save method, or none. The save methods name a group and its keys; WriteGroup reads the buttons'
 * check states at that moment, so the buttons themselves hold the current choices. closeEvent
 * writes the groups once more, and hideEvent repeats the teletext signal without storing.
 */
#include "common_setting_view.h"

#include "settings.h"

#include <QCloseEvent>
#include <QHideEvent>
#include <QRadioButton>

#include <utility>

namespace {

const char kTeleTextGroup[] = "TeleTextSetting";
const char kOsdGroup[] = "OSDLanguageSetting";
// Shared by SaveOSDLanguageSetting and the single-key savers, so both ways of writing reach the
// same entry. Like the other key names, these identify values in existing settings files; renaming
// one would orphan the stored choice.
const char kOsdDeutschKey[] = "OSDDeutschChecked";
const char kOsdEnglishKey[] = "OSDEnglishChecked";

} // namespace

CommonSettingView::CommonSettingView(QWidget *parent) : QWidget(parent) {
    ui.setupUi(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    // Before any connection: no signal, no write.
    ui.HardwareAccelerationInactive->setChecked(true);
    // SubTitleBt is hidden but still connected, stored and tested in hideEvent, so checking it
    // from code has the full effect.
    ui.SubTitleBt->hide();
    ui.OSDLanguageTitle->hide();
    ui.AudioStreamTitle->hide();
    ui.SubtitleLanguageTitle->hide();
    RetranslateTexts();

    // Pairs each button with its slot so that one loop can connect them. The button pointers are
    // valid only after setupUi, so the table must be built after it. A button added to a page
    // needs a row here and a key in the page's save method; without the row, checking it stores
    // and emits nothing.
    const std::initializer_list<std::pair<QRadioButton *, void (CommonSettingView::*)(bool)>>
        toggles = {
            {ui.FullScreenBt, &CommonSettingView::FullScreenBttoggledSlot},
            {ui.TransParentBt, &CommonSettingView::TransParentBttoggledSlot},
            {ui.SubTitleBt, &CommonSettingView::SubTitleBttoggledSlot},
            {ui.OSDDeutschBt, &CommonSettingView::OSDDeutschBttoggledSlot},
            {ui.OSDEnglishBt, &CommonSettingView::OSDEnglishBttoggledSlot},
            {ui.AudioDeutschBt, &CommonSettingView::AudioDeutschBttoggledSlot},
            {ui.AudioEnglishBt, &CommonSettingView::AudioEnglishBttoggledSlot},
            {ui.SubtitleLanguageDeutschBt,
             &CommonSettingView::SubtitleLanguageDeutschBttoggledSlot},
            {ui.SubtitleLanguageEnglishBt,
             &CommonSettingView::SubtitleLanguageEnglishBttoggledSlot},
            {ui.SubtitleLanguageInactiveBt,
             &CommonSettingView::SubtitleLanguageInactiveBttoggledSlot},
            {ui.ZoomActiveBt, &CommonSettingView::ZoomActiveBttoggledSlot},
            {ui.ZoomInactiveBt, &CommonSettingView::ZoomInactiveBttoggledSlot},
            {ui.AspectRatioDefaultBt, &CommonSettingView::AspectRatioDefaultBttoggledSlot},
            {ui.AspectRatioFullscreenBt, &CommonSettingView::AspectRatioFullscreenBttoggledSlot},
            {ui.AspectRatio21_9Bt, &CommonSettingView::AspectRatio21_9BttoggledSlot},
            {ui.AspectRatio16_9Bt, &CommonSettingView::AspectRatio16_9BttoggledSlot},
            {ui.AspectRatio4_3Bt, &CommonSettingView::AspectRatio4_3BttoggledSlot},
            {ui.HardwareAccelerationInactive, &CommonSettingView::HardwareAccelerationInactiveSlot},
            {ui.HardwareAccelerationActive, &CommonSettingView::HardwareAccelerationActiveSlot},
            {ui.ForgrounOffBt, &CommonSettingView::ForgrounOffBttoggledSlot},
            {ui.ForgrounOnBt, &CommonSettingView::ForgrounOnBttoggledSlot},
        };
    for (const auto &[button, slot] : toggles) {
        // toggled also reports a button losing its check, and it fires for setChecked from code as
        // well as for clicks. Setting a button to the state it already has fires nothing.
        connect(button, &QRadioButton::toggled, this, slot);
    }
}

void CommonSettingView::RetranslateTexts() {
    // Must run first: it sets the form's own texts again and would overwrite those set below.
    ui.retranslateUi(this);
    ui.FullScreenBt->setText(tr("Full Screen"));
    ui.TransParentBt->setText(tr("TransParent"));
    ui.SubTitleBt->setText(tr("Subtitle"));
    ui.OSDDeutschBt->setText(tr("Deutsch"));
    ui.OSDEnglishBt->setText(tr("English"));
    ui.AudioStreamTitle->setText(tr("Preferred audio stream"));
    ui.AudioDeutschBt->setText(tr("Deutsch"));
    ui.AudioEnglishBt->setText(tr("English"));
    ui.SubtitleLanguageTitle->setText(tr("Preferred subtitle language"));
    ui.SubtitleLanguageInactiveBt->setText(tr("Inactive"));
    ui.SubtitleLanguageDeutschBt->setText(tr("Deutsch"));
    ui.SubtitleLanguageEnglishBt->setText(tr("English"));
    ui.ZoomInactiveBt->setText(tr("Inactive"));
    ui.ZoomActiveBt->setText(tr("Active"));
    ui.AspectRatioDefaultBt->setText(tr("Default"));
    ui.AspectRatioFullscreenBt->setText(tr("Fullscreen"));
    ui.AspectRatio4_3Bt->setText(tr("4:3"));
    ui.AspectRatio16_9Bt->setText(tr("16:9"));
    ui.AspectRatio21_9Bt->setText(tr("21:9"));
    ui.ForgrounOffBt->setText(tr("OFF"));
    ui.ForgrounOnBt->setText(tr("ON"));
    // The line breaks belong to the source text that tr looks up, so moving one also means
    // updating the translations.
    ui.HardwareAccelerationTitle->setText(
        tr("Reliefs the main processor by \nrunning some of the software's \ntasks on the GPU, "
           "\nif supported by the system."));
    ui.HardwareAccelerationInactive->setText(tr("Inactive"));
    ui.HardwareAccelerationActive->setText(tr("Active"));
}

// Writes a snapshot of the given buttons. With TransParentBt checked, the teletext group gets
// FullScreenChecked false, TransParentChecked true and SubtitleChecked false; keys not passed keep
// their stored values.
void CommonSettingView::WriteGroup(const char *group, std::initializer_list<StoredButton> keys) {
    QSettings *store = Settings::settings();
    if (store == nullptr) {
        return;
    }
    store->beginGroup(QLatin1String(group));
    for (const StoredButton &key : keys) {
        store->setValue(QLatin1String(key.key), key.button->isChecked());
    }
    // Balances beginGroup; left open, the group name would prefix the keys of whoever uses this
    // store next.
    store->endGroup();
}

// Each call stores the current check states, so repeating it without a change in between alters
// nothing. The hardware acceleration group is written through here, as its slots pass no save
// method.
void CommonSettingView::SaveSettings() {
    SaveTeleTextSetting();
    SaveOSDLanguageSetting();
    SaveAudioLanguageSetting();
    SaveSubtitleLanguageSetting();
    SaveZoomSetting();
    SaveAspectRatioSetting();
    SaveHardwareAcceleration();
    SaveForgrounSetting();
}

void CommonSettingView::SaveTeleTextSetting() {
    WriteGroup(kTeleTextGroup, {{"FullScreenChecked", ui.FullScreenBt},
                                {"TransParentChecked", ui.TransParentBt},
                                {"SubtitleChecked", ui.SubTitleBt}});
}

void CommonSettingView::SaveOSDLanguageSetting() {
    WriteGroup(kOsdGroup, {{kOsdDeutschKey, ui.OSDDeutschBt}, {kOsdEnglishKey, ui.OSDEnglishBt}});
}

// Leaves OSDEnglishChecked untouched: after a change from English to Deutsch both stored keys can
// read true until SaveOSDLanguageSetting writes the pair.
void CommonSettingView::SaveOSDDeutschKey() {
    WriteGroup(kOsdGroup, {{kOsdDeutschKey, ui.OSDDeutschBt}});
}

void CommonSettingView::SaveOSDEnglishKey() {
    WriteGroup(kOsdGroup, {{kOsdEnglishKey, ui.OSDEnglishBt}});
}

void CommonSettingView::SaveAudioLanguageSetting() {
    WriteGroup("AudioLanguageSetting", {{"AudioDeutschChecked", ui.AudioDeutschBt},
                                        {"AudioEnglishChecked", ui.AudioEnglishBt}});
}

void CommonSettingView::SaveSubtitleLanguageSetting() {
    WriteGroup("SubtitleLanguageSetting",
               {{"SubtitleDeutschChecked", ui.SubtitleLanguageDeutschBt},
                {"SubtitleEnglishChecked", ui.SubtitleLanguageEnglishBt},
                {"SubtitleInactiveChecked", ui.SubtitleLanguageInactiveBt}});
}

void CommonSettingView::SaveZoomSetting() {
    WriteGroup("ZoomSetting", {{"ZoomActiveChecked", ui.ZoomActiveBt},
                               {"ZoomInactiveChecked", ui.ZoomInactiveBt}});
}

// Five keys describe one choice: with 16:9 checked, AspectRatio16:9Checked is stored as true and
// the other four as false.
void CommonSettingView::SaveAspectRatioSetting() {
    // The colon is part of the key names; QSettings escapes it in the file.
    WriteGroup("AspectRatioSettingNew",
               {{"AspectRatioDefaultChecked", ui.AspectRatioDefaultBt},
                {"AspectRatioFullscreenChecked", ui.AspectRatioFullscreenBt},
                {"AspectRatio21:9Checked", ui.AspectRatio21_9Bt},
                {"AspectRatio16:9Checked", ui.AspectRatio16_9Bt},
                {"AspectRatio4:3Checked", ui.AspectRatio4_3Bt}});
}

void CommonSettingView::SaveHardwareAcceleration() {
    WriteGroup("HardwareAcceleration",
               {{"HardwareAccelerationInactive", ui.HardwareAccelerationInactive},
                {"HardwareAccelerationActive", ui.HardwareAccelerationActive}});
}

void CommonSettingView::SaveForgrounSetting() {
    WriteGroup("ForgrounSetting",
               {{"ForgrounOff", ui.ForgrounOffBt}, {"ForgrounOn", ui.ForgrounOnBt}});
}

// Common path of the toggled slots. Changing from FullScreenBt to TransParentBt calls it twice:
// once with false for the button losing its check, which returns at once, and once with true,
// which stores and emits. Thus one change gives one write and one signal.
void CommonSettingView::Choose(bool checked, void (CommonSettingView::*store)(),
                               void (CommonSettingView::*signal)()) {
    if (!checked) {
        return;
    }
    // A null store means the choice is announced but not written; signal has no such test and must
    // not be null.
    if (store != nullptr) {
        (this->*store)();
    }
    // Emitted after the write, so a directly connected receiver that reads the settings store
    // finds the new choice.
    emit(this->*signal)();
}

// By the time toggled arrives with true, Qt has already unchecked the button's exclusive partner,
// so saving the whole group records a consistent set.
void CommonSettingView::FullScreenBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveTeleTextSetting,
           &CommonSettingView::FullScreenBttoggledSig);
}

void CommonSettingView::TransParentBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveTeleTextSetting,
           &CommonSettingView::TransParentBttoggledSig);
}

void CommonSettingView::SubTitleBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveTeleTextSetting,
           &CommonSettingView::SubTitleBttoggledSig);
}

// Stores its own key, not the group, unlike the saving slots of the other pages.
void CommonSettingView::OSDDeutschBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveOSDDeutschKey,
           &CommonSettingView::OSDDeutschBttoggledSig);
}

void CommonSettingView::OSDEnglishBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveOSDEnglishKey,
           &CommonSettingView::OSDEnglishBttoggledSig);
}

void CommonSettingView::AudioDeutschBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveAudioLanguageSetting,
           &CommonSettingView::AudioDeutschBttoggledSig);
}

void CommonSettingView::AudioEnglishBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveAudioLanguageSetting,
           &CommonSettingView::AudioEnglishBttoggledSig);
}

void CommonSettingView::SubtitleLanguageDeutschBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveSubtitleLanguageSetting,
           &CommonSettingView::SubtitleLanguageDeutschBttoggledSig);
}

void CommonSettingView::SubtitleLanguageEnglishBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveSubtitleLanguageSetting,
           &CommonSettingView::SubtitleLanguageEnglishBttoggledSig);
}

void CommonSettingView::SubtitleLanguageInactiveBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveSubtitleLanguageSetting,
           &CommonSettingView::SubtitleLanguageInactiveBttoggledSig);
}

void CommonSettingView::ZoomActiveBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveZoomSetting,
           &CommonSettingView::ZoomActiveBttoggledSig);
}

void CommonSettingView::ZoomInactiveBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveZoomSetting,
           &CommonSettingView::ZoomInactiveBttoggledSig);
}

void CommonSettingView::AspectRatioDefaultBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveAspectRatioSetting,
           &CommonSettingView::AspectRatioDefaultBttoggledSig);
}

void CommonSettingView::AspectRatioFullscreenBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveAspectRatioSetting,
           &CommonSettingView::AspectRatioFullscreenBttoggledSig);
}

void CommonSettingView::AspectRatio21_9BttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveAspectRatioSetting,
           &CommonSettingView::AspectRatio21_9BttoggledSig);
}

void CommonSettingView::AspectRatio16_9BttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveAspectRatioSetting,
           &CommonSettingView::AspectRatio16_9BttoggledSig);
}

void CommonSettingView::AspectRatio4_3BttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveAspectRatioSetting,
           &CommonSettingView::AspectRatio4_3BttoggledSig);
}

// Passing nullptr defers the write: the new choice goes out as a signal now and reaches the
// settings store when its group is next saved, as closeEvent does through SaveSettings.
void CommonSettingView::HardwareAccelerationInactiveSlot(bool checked) {
    Choose(checked, nullptr, &CommonSettingView::HardwareAccelerationInactiveSig);
}

void CommonSettingView::HardwareAccelerationActiveSlot(bool checked) {
    Choose(checked, nullptr, &CommonSettingView::HardwareAccelerationActiveSig);
}

void CommonSettingView::ForgrounOffBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveForgrounSetting,
           &CommonSettingView::ForgrounOffBttoggledSig);
}

void CommonSettingView::ForgrounOnBttoggledSlot(bool checked) {
    Choose(checked, &CommonSettingView::SaveForgrounSetting,
           &CommonSettingView::ForgrounOnBttoggledSig);
}

// QWidget::close hides the window after this handler has accepted the event, so for a visible
// window the groups are written first and hideEvent's signal follows.
void CommonSettingView::closeEvent(QCloseEvent *event) {
    QWidget::closeEvent(event);
    SaveSettings();
}

void CommonSettingView::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    // Emits the signal directly rather than through the slot, so hiding writes nothing here. The
    // test does not depend on which page was open, and with no teletext button checked nothing is
    // emitted.
    if (ui.FullScreenBt->isChecked()) {
        emit FullScreenBttoggledSig();
    } else if (ui.TransParentBt->isChecked()) {
        emit TransParentBttoggledSig();
    } else if (ui.SubTitleBt->isChecked()) {
        emit SubTitleBttoggledSig();
    }
}
