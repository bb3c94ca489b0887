// The settings singleton's display language: chosen at start from the
// settings file or, on the first start, from the locale's country; the
// translator of the choice installed with the application.
#include "kv_player_manager.h"

#include "settings.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace {

const QString kLanguageGroup = QStringLiteral("OSDLanguageSetting");
const QString kGermanKey = QStringLiteral("OSDDeutschChecked");
const QString kEnglishKey = QStringLiteral("OSDEnglishChecked");

} // namespace

void KvPlayerManager::LoadOsdLanguage() {
    QSettings *store = Settings::settings();
    store->beginGroup(kLanguageGroup);
    const QVariant german = store->value(kGermanKey);
    const QVariant english = store->value(kEnglishKey);
    store->endGroup();
    if (german.isValid() && german.toBool()) {
        SetOsdLanguage(kGerman);
    }
    if (english.isValid() && english.toBool()) {
        SetOsdLanguage(kEnglish);
    }
    if (!german.isValid() && !english.isValid()) {
        SetOsdLanguage(QLocale().country() == QLocale::Germany ? kGerman : kEnglish);
    } else if (!german.toBool() && !english.toBool()) {
        // Both switched off: the source language.
        SetOsdLanguage(kEnglish);
    }
}

void KvPlayerManager::SetOsdLanguage(int language) {
    // Other threads translate at any time (a host look-up's error text, for
    // one): the translator leaves the application while it loads, so that no
    // translation reads the texts being replaced.
    QCoreApplication::removeTranslator(translator_.get());
    if (language == kGerman || language == kEnglish) {
        const bool german = language == kGerman;
        translator_->load(GetLanguagePath() + (german ? QStringLiteral("kvplayer_de.qm")
                                                      : QStringLiteral("kvplayer_en.qm")));
        QSettings *store = Settings::settings();
        store->beginGroup(kLanguageGroup);
        store->setValue(kGermanKey, german);
        store->setValue(kEnglishKey, !german);
        store->endGroup();
        store->sync();
        osdLanguage_ = language;
    }
    QCoreApplication::installTranslator(translator_.get());
}

int KvPlayerManager::GetOsdLanguage() const {
    return osdLanguage_;
}
