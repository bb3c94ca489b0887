#include "settings.h"

#include "damaged_file_aside.h"
#include "settings_file_text.h"

#include <QFile>
#include <QTemporaryFile>

namespace {

QSettings *g_settings = nullptr;

// Every value that the readable lines of a damaged file give, by key.
QVariantMap ReadableValues(const QByteArray &readable) {
    QTemporaryFile lines;
    if (!lines.open() || lines.write(readable) != readable.size() || !lines.flush()) {
        return {};
    }
    QSettings reader(lines.fileName(), QSettings::IniFormat);
    QVariantMap values;
    for (const QString &key : reader.allKeys()) {
        values.insert(key, reader.value(key));
    }
    return values;
}

// A damaged file is kept aside and a fresh one takes its place at once,
// holding every value that still reads, so that neither a later save nor
// the end of the run writes over the damaged one.
void ReplaceDamagedFile(const QString &filePath, const SettingsFileText &text) {
    const QVariantMap values = ReadableValues(text.readable);
    KeepDamagedFileAside(
        filePath, QStringLiteral("settings file"), text.damage,
        QStringLiteral("%1 of its values are kept in a fresh one").arg(values.size()));
    g_settings = new QSettings(filePath, QSettings::IniFormat);
    g_settings->clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        g_settings->setValue(it.key(), it.value());
    }
    g_settings->sync();
}

} // namespace

void Settings::open(const QString &filePath) {
    delete g_settings;
    g_settings = nullptr;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) {
        g_settings = new QSettings(filePath, QSettings::IniFormat);
        return;
    }
    const QByteArray content = file.readAll();
    file.close();
    SettingsFileText text = ReadSettingsFileText(content);
    if (text.damage.isEmpty()) {
        g_settings = new QSettings(filePath, QSettings::IniFormat);
        if (g_settings->status() != QSettings::FormatError) {
            return;
        }
        delete g_settings;
        g_settings = nullptr;
        text.damage = QStringLiteral("not read as settings");
    }
    ReplaceDamagedFile(filePath, text);
}

QSettings *Settings::settings() {
    return g_settings;
}

void Settings::close() {
    delete g_settings;
    g_settings = nullptr;
}
