/*
 * Ties the slider, the mute button and the audio volume together through Qt signals. A change of
 * the slider, whether by the user, SetVolume() or muting, ends in VioceChanged(), which sets the
 * audio volume and reports the value. The slider and the button change each other, and the chain
 * stops because Qt emits valueChanged and toggled only on a real change.
 */
#include "vioce_contral_bt.h"

#include "audio_volume.h"
#include "kv_style.h"
#include "settings.h"

#include <QCloseEvent>

#include <algorithm>

namespace {

constexpr int kDefaultVolume = 50;
const char kGroup[] = "VioceContral";
const char kVolumeKey[] = "VolumeValue";
const char kMutedKey[] = "VolumeupChecked";

} // namespace

VioceContralBt::VioceContralBt(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    // The slider does not take ownership of a style set with setStyle(), so the destructor deletes
    // it.
    sliderStyle_ = new KvStyle(nullptr);
    vioceSlider->setStyle(sliderStyle_);
    volumeup->setCheckable(true);
    RetranslateTexts();
    connect(vioceSlider, &QSlider::valueChanged, this, &VioceContralBt::VioceChanged);
    connect(vioceSlider, &KvSlider::MousePressSig, this, &VioceContralBt::SliderMousePressed);
    connect(volumeup, &QPushButton::toggled, this, &VioceContralBt::VolumeupChecked);
    // Runs after the connects, since a stored mute takes effect through toggled and
    // VolumeupChecked().
    LoadSettings();
}

VioceContralBt::~VioceContralBt() {
    SaveSettings();
    // The slider lets go of the style before it goes.
    vioceSlider->setStyle(nullptr);
    delete sliderStyle_;
}

void VioceContralBt::SetVolume(const int &value) {
    vioceSlider->setValue(value);
}

int VioceContralBt::GetVolume() {
    return vioceSlider->value();
}

void VioceContralBt::RetranslateTexts() {}

uint32_t VioceContralBt::VolumeWord(int volume) {
    // Multiplying first keeps the precision, and 100 x 65535 still fits 32 bits: 50 gives 32767,
    // so the word is 0x7FFF7FFF.
    const uint32_t level = static_cast<uint32_t>(std::clamp(volume, 0, 100)) * 65535u / 100u;
    return (level << 16) + level;
}

void VioceContralBt::VioceChanged(int m_nValue) {
    if (m_nValue == 0) {
        volumeup->setChecked(true);
    } else {
        rememberedVolume_ = m_nValue;
        volumeup->setChecked(false);
    }
    SetWaveOutVolume(m_nValue);
    emit VioceChangedSig(m_nValue);
}

void VioceContralBt::SliderMousePressed() {
    // Pressing the slider while muted unmutes, which first moves it back to the remembered volume.
    volumeup->setChecked(false);
}

void VioceContralBt::VolumeupChecked(bool checked) {
    if (checked) {
        // Read before the slider goes to 0, or the volume to restore would be lost.
        rememberedVolume_ = vioceSlider->value();
        vioceSlider->setValue(0);
    } else {
        vioceSlider->setValue(rememberedVolume_);
    }
}

void VioceContralBt::closeEvent(QCloseEvent *event) {
    if (event->spontaneous()) {
        event->ignore();
        hide();
        return;
    }
    QWidget::closeEvent(event);
}

void VioceContralBt::LoadSettings() {
    QSettings *store = Settings::settings();
    if (store == nullptr) {
        return;
    }
    store->beginGroup(QLatin1String(kGroup));
    const QVariant stored = store->value(QLatin1String(kVolumeKey));
    // A hand-edited or damaged file may hold any number; a text that is
    // no number reads as 0.
    const int volume = stored.isNull() ? kDefaultVolume : std::clamp(stored.toInt(), 0, 100);
    SetVolume(volume);
    // Needed as well: setValue() emits nothing when the slider already stands at the stored value.
    SetWaveOutVolume(volume);
    rememberedVolume_ = volume;
    volumeup->setChecked(store->value(QLatin1String(kMutedKey)).toBool());
    store->endGroup();
}

void VioceContralBt::SaveSettings() {
    QSettings *store = Settings::settings();
    if (store == nullptr) {
        return;
    }
    store->beginGroup(QLatin1String(kGroup));
    // While muted the slider reads 0, so the remembered volume is saved: 30 and muted comes back
    // as 30 and muted.
    store->setValue(QLatin1String(kVolumeKey), rememberedVolume_);
    store->setValue(QLatin1String(kMutedKey), volumeup->isChecked());
    store->endGroup();
}

void VioceContralBt::SetWaveOutVolume(int volume) {
    if (tavello::desktop::audioVolumeSupported()) {
        tavello::desktop::setAudioVolume(VolumeWord(volume));
    }
}
