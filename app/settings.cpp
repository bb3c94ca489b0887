#include "settings.h"

#include <QFile>

namespace {

QSettings *g_settings = nullptr;

// An INI file is text: control bytes other than line ends and tabs mean
// that the file was damaged (or is no settings file at all).
bool IsDamaged(const QString &filePath) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    for (const char byte : file.readAll()) {
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 && code != '\n' && code != '\r' && code != '\t') {
            return true;
        }
    }
    return false;
}

} // namespace

void Settings::open(const QString &filePath) {
    delete g_settings;
    const bool damaged = IsDamaged(filePath);
    g_settings = new QSettings(filePath, QSettings::IniFormat);
    if (damaged || g_settings->status() == QSettings::FormatError) {
        // Nothing of a damaged file is kept: its keys would be written back.
        g_settings->clear();
    }
}

QSettings *Settings::settings() {
    return g_settings;
}

void Settings::close() {
    delete g_settings;
    g_settings = nullptr;
}
