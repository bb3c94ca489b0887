// The settings singleton's registry values (update and first-run state) and
// the machine's system information (maker, model, program version).
#include "kv_player_manager.h"

#include "dmi_system_info.h"
#include "program_file_version.h"
#include "registry_store.h"

#include <QCoreApplication>

using tavello::desktop::RegistryStore;

namespace {

// These groups and the value names below locate data that is already stored; a changed spelling
// makes the readers fall back to their defaults.
const QString kSoftwareConfig = QStringLiteral("Config/Software");
const QString kSoftwareUpdateInfo = QStringLiteral("info/Software/update");
const QString kDeviceUpdateInfo = QStringLiteral("info/Device/update");
const QString kInternetInfo = QStringLiteral("info/Software/internet");
const QString kSoftwareInfo = QStringLiteral("info/Software");

// The count given for the player, and for a stick, that has no stored value yet.
constexpr int kRejectCountDefault = 2;

// Gives each stick a group of its own, so counts and flags of different sticks do not mix: key
// "A1" leads to "Config/Device/A1". The key is used as it comes, so reader and writer must pass
// the same one.
QString DeviceConfig(const QString &stickKey) {
    return QStringLiteral("Config/Device/") + stickKey;
}

// The text is decoded from the machine's local 8-bit encoding. Its length is passed along, so the
// conversion does not depend on a terminating NUL.
QString LocalText(const std::string &text) {
    return QString::fromLocal8Bit(text.data(), static_cast<int>(text.size()));
}

} // namespace

// Must run before the registry methods below: each of them opens its store from registryRoot_ at
// the time of the call.
void KvPlayerManager::InitRegistryRoot() {
    registryRoot_ = locations_.registryFile;
}

void KvPlayerManager::SetPlayerRejectCount(int count) {
    RegistryStore(registryRoot_).Write(kSoftwareConfig, QStringLiteral("REGECTUPDATE"), count);
}

// Uses the same group and value name as SetPlayerRejectCount; the two have to change together.
int KvPlayerManager::GetPlayerRejectCount() const {
    return RegistryStore(registryRoot_)
        .ReadInt(kSoftwareConfig, QStringLiteral("REGECTUPDATE"), kRejectCountDefault);
}

void KvPlayerManager::SetDeviceRejectCount(const QString &stickKey, int count) {
    RegistryStore(registryRoot_)
        .Write(DeviceConfig(stickKey), QStringLiteral("DEVICEREGECTUPDATE"), count);
}

// Read as a 64-bit number; its low 32 bits are the count.
int KvPlayerManager::GetDeviceRejectCount(const QString &stickKey) const {
    const qint64 value = RegistryStore(registryRoot_)
                             .ReadInt64(DeviceConfig(stickKey),
                                        QStringLiteral("DEVICEREGECTUPDATE"), kRejectCountDefault);
    // Going through quint32 drops the upper half before the value becomes an int: a stored
    // 4294967298 (2^32 + 2) gives 2, and 4294967295 gives -1.
    return static_cast<int>(static_cast<quint32>(value));
}

void KvPlayerManager::SetPlayerUpdateAtStart(bool atStart) {
    RegistryStore(registryRoot_)
        .Write(kSoftwareConfig, QStringLiteral("PLAYERUPDATEATSTART"), atStart);
}

// Without a stored value no update at start is assumed.
bool KvPlayerManager::GetPlayerUpdateAtStart() const {
    return RegistryStore(registryRoot_)
        .ReadBool(kSoftwareConfig, QStringLiteral("PLAYERUPDATEATSTART"), false);
}

// Kept in the stick's own group, beside its reject count, so setting it for one stick leaves the
// others alone.
void KvPlayerManager::SetStickUpdateAtStart(const QString &stickKey, bool atStart) {
    RegistryStore(registryRoot_)
        .Write(DeviceConfig(stickKey), QStringLiteral("STICKUPDATEATSTART"), atStart);
}

bool KvPlayerManager::GetStickUpdateAtStart(const QString &stickKey) const {
    return RegistryStore(registryRoot_)
        .ReadBool(DeviceConfig(stickKey), QStringLiteral("STICKUPDATEATSTART"), false);
}

// The date is stored as the text received; its form is not checked here.
void KvPlayerManager::SetPlayerUpdateAvailableTime(const QString &date) {
    RegistryStore(registryRoot_)
        .Write(kSoftwareUpdateInfo, QStringLiteral("PLAYERUPDATEAVAILABLETIME"), date);
}

void KvPlayerManager::SetDeviceUpdateAvailableTime(const QString &date) {
    RegistryStore(registryRoot_)
        .Write(kDeviceUpdateInfo, QStringLiteral("DEVICEUPDATEAVAILABLETIME"), date);
}

void KvPlayerManager::SetLastOfflineTime(qint64 seconds) {
    RegistryStore(registryRoot_).Write(kInternetInfo, QStringLiteral("LASTOFFLINETIME"), seconds);
}

// 0 stands for no stored time, so a caller cannot tell it from a stored 0.
qint64 KvPlayerManager::GetLastOfflineTime() const {
    return RegistryStore(registryRoot_)
        .ReadInt64(kInternetInfo, QStringLiteral("LASTOFFLINETIME"), 0);
}

// The default is true, unlike the other flags here: a registry without the value counts as being
// in the initial state.
bool KvPlayerManager::GetInitalState() const {
    return RegistryStore(registryRoot_)
        .ReadBool(kSoftwareInfo, QStringLiteral("INITALSTATE"), true);
}

void KvPlayerManager::SetAutoSearch(bool autoSearch) {
    RegistryStore(registryRoot_).Write(kSoftwareInfo, QStringLiteral("AUTOSEARCH"), autoSearch);
}

bool KvPlayerManager::GetAutoSearch() const {
    return RegistryStore(registryRoot_)
        .ReadBool(kSoftwareInfo, QStringLiteral("AUTOSEARCH"), false);
}

// Fills the fields that the three getters below return; they only hand back what was last read and
// do not read the system themselves.
void KvPlayerManager::ReadSystemInfo() {
    const tavello::desktop::DmiSystemInfo dmi =
        tavello::desktop::ReadDmiSystemInfo(locations_.dmiFolder.toStdString());
    systemManufacturer_ = LocalText(dmi.manufacturer);
    systemProductName_ = LocalText(dmi.productName);
    // Called for its side effect: it stores the running program's version in playerVersion_, and
    // the returned text is not needed.
    GetFileVersion(QCoreApplication::applicationFilePath());
}

QString KvPlayerManager::GetSystemManufacturer() const {
    return systemManufacturer_;
}

QString KvPlayerManager::GetSystemProductName() const {
    return systemProductName_;
}

QString KvPlayerManager::GetPlayerVersion() const {
    return playerVersion_;
}

// Overwrites playerVersion_ with the version of whatever file is named, so a call with another
// program's path also changes what GetPlayerVersion returns afterwards.
QString KvPlayerManager::GetFileVersion(const QString &path) {
    playerVersion_ = ProgramFileVersion(path);
    return playerVersion_;
}
