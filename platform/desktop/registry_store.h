// The program's per-user registry values, kept in an INI file that stands
// for the program's root key. Groups are the subkeys written with "/"
// ("Config/Device/A1"); value names and types are the registry's. Every
// read and write opens the file, touches one value and closes it again, so
// a write is in the file when the call returns; the file is replaced
// through a temporary file, never rewritten in place.
#ifndef TAVELLO_PLATFORM_DESKTOP_REGISTRY_STORE_H
#define TAVELLO_PLATFORM_DESKTOP_REGISTRY_STORE_H

#include <QString>
#include <QVariant>

namespace tavello::desktop {

class RegistryStore {
public:
    // "registry.ini" in the program's per-user configuration folder.
    static QString DefaultFile();

    explicit RegistryStore(QString file);

    const QString &File() const { return file_; }

    // A value that is missing, or whose stored text is not of the type,
    // gives the fallback.
    int ReadInt(const QString &subkey, const QString &name, int fallback) const;
    qint64 ReadInt64(const QString &subkey, const QString &name, qint64 fallback) const;
    bool ReadBool(const QString &subkey, const QString &name, bool fallback) const;
    QString ReadText(const QString &subkey, const QString &name, const QString &fallback) const;

    // A write that fails is not reported.
    void Write(const QString &subkey, const QString &name, const QVariant &value) const;

private:
    QVariant Read(const QString &subkey, const QString &name) const;

    QString file_;
};

} // namespace tavello::desktop

#endif
