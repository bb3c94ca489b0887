/*
 * Maps a subkey and a value name to one key of an INI file and converts the text stored there to
 * the type asked for. The typed readers fetch through Read and differ in how they parse the text
 * and in what sends them to the fallback. The object holds nothing but the file path, so calls
 * share no state apart from the file itself.
 */
#include "registry_store.h"

#include <QSettings>
#include <QStandardPaths>

namespace tavello::desktop {

namespace {

// Read and Write both build the key here, so a value is found under the key it was written to:
// "Config/Device" and "Port" give "Config/Device/Port", an empty subkey gives plain "Port".
QString ValueKey(const QString &subkey, const QString &name) {
    return subkey.isEmpty() ? name : subkey + QLatin1Char('/') + name;
}

} // namespace

QString RegistryStore::DefaultFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/registry.ini");
}

RegistryStore::RegistryStore(QString file) : file_(std::move(file)) {}

QVariant RegistryStore::Read(const QString &subkey, const QString &name) const {
    const QSettings store(file_, QSettings::IniFormat);
    return store.value(ValueKey(subkey, name));
}

int RegistryStore::ReadInt(const QString &subkey, const QString &name, int fallback) const {
    bool ok = false;
    // The whole text must be a decimal number within int: "12" gives 12, while "12x" clears ok. A
    // missing value has an empty text, which clears ok as well.
    const int value = Read(subkey, name).toString().toInt(&ok);
    return ok ? value : fallback;
}

qint64 RegistryStore::ReadInt64(const QString &subkey, const QString &name, qint64 fallback) const {
    bool ok = false;
    const qint64 value = Read(subkey, name).toString().toLongLong(&ok);
    return ok ? value : fallback;
}

bool RegistryStore::ReadBool(const QString &subkey, const QString &name, bool fallback) const {
    const QVariant value = Read(subkey, name);
    if (value.type() == QVariant::Bool) {
        return value.toBool();
    }
    // The file holds texts: a number must fit its type, and only the forms a
    // boolean is written in count as one.
    const QString text = value.toString().trimmed().toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) {
        return true;
    }
    if (text == QLatin1String("false") || text == QLatin1String("0")) {
        return false;
    }
    return fallback;
}

QString RegistryStore::ReadText(const QString &subkey, const QString &name,
                                const QString &fallback) const {
    const QVariant value = Read(subkey, name);
    // A stored empty text is returned as it is; only a missing value gives the fallback.
    return value.isValid() ? value.toString() : fallback;
}

void RegistryStore::Write(const QString &subkey, const QString &name, const QVariant &value) const {
    QSettings store(file_, QSettings::IniFormat);
    store.setValue(ValueKey(subkey, name), value);
    store.sync();
}

} // namespace tavello::desktop
