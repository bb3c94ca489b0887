// KvPlayer: what the stick reports of itself and of its software: its
// version, serial and firmware sub-variant, whether it runs its loader,
// whether it wants the new software, and the result of an installation.
#include "kv_player.h"

#include "stick_info_fields.h"

#include "settings/setting_view.h"
#include "settings/sw_updates_view.h"
#include "start/initial_view.h"
#include "start/layer.h"

#include "kv_player_manager.h"
#include "kv_update_manager.h"

#include <cstring>

namespace {

// One NUL-terminated text field of the stick information, never read past
// its end.
QString DongleField(const dongle_info &info, int field) {
    const char *text = info.m_acField[field];
    // A field filled to its last byte without a NUL yields all DONGLE_INFO_FIELD_SIZE bytes.
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, DONGLE_INFO_FIELD_SIZE)));
}

constexpr int kVersionField = 1;
constexpr int kChipIdField = 3;
constexpr int kSerialField = 4;

} // namespace

// Takes over the stick's identity. The sub-variant kept here later selects the download address in
// DownLoadfiles, and the key selects the settings stored for this stick.
void KvPlayer::StickCamInfoSlot(dongle_info *info) {
    if (info == nullptr) {
        return;
    }
    m_stickVersionText = DongleField(*info, kVersionField);
    const StickVersionParts version = SplitStickVersion(m_stickVersionText);
    m_stickVersion = version.stickVersion;
    m_stickKey = DongleField(*info, kSerialField);
    m_stickSubvariant = StickSubvariantOfChip(DongleField(*info, kChipIdField));
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    if (m_swUpdatesView) {
        m_swUpdatesView->SetStickCurrentVersion(m_stickVersion);
    }
    // The flag is stored per stick, so m_stickKey must already hold the new serial.
    m_stickUpdateAtStart = manager->GetStickUpdateAtStart(m_stickKey);
    m_stickInfoReceived = true;
    if (m_initialView) {
        m_initialView->SetTavelloId(m_stickKey);
        m_initialView->SetSoftwareVersion(manager->GetPlayerVersion());
        m_initialView->SetFirmwareVersion(version.firmwareVersion);
    }
    SendStickUpdateParams();
}

// The report itself is what counts; its value is not looked at.
void KvPlayer::StickStoredSlot(bool) {
    m_stickSoftwareStored = true;
    SendStickUpdateParams();
}

// While the flag is set, KvPlayerConnectInternet leaves the start screen's page alone and
// RestoreSetup leaves the status layer up.
void KvPlayer::StickRunLoaderSlot(bool IsRunloader) {
    m_stickRunsLoader = IsRunloader;
    if (IsRunloader) {
        m_settingView->SetCiMenuEnabled(false);
        m_settingView->SetTavelloTVServiceEnabled(false);
    }
}

// Answers the stick's update question. An update that is due at start, or a stick in its loader,
// begins downloading at once; if nothing is on offer, the due flag is cleared and RestoreSetup
// leaves the update state. Without either, only the page choice at the end follows.
void KvPlayer::StickUpdateAvailableSlot(bool IsAvailable) {
    // Stored first, because DownLoadfiles counts its downloads from this flag and the player's.
    m_stickUpdateAvailable = IsAvailable;
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    const auto startUpdate = [this] {
        ShowUpdatingLayer(true);
        DownLoadfiles();
    };
    if (m_stickRunsLoader || m_stickUpdateAtStart) {
        // The player's update alone is enough to start, but only if it was itself due at start.
        if (IsAvailable || (m_playerUpdateAtStart && m_playerUpdateAvailable)) {
            startUpdate();
        } else {
            manager->SetStickUpdateAtStart(m_stickKey, false);
            m_stickUpdateAtStart = false;
            RestoreSetup();
        }
    } else if (m_playerUpdateAtStart) {
        if (m_playerUpdateAvailable) {
            startUpdate();
        } else {
            m_playerUpdateAtStart = false;
            manager->SetPlayerUpdateAtStart(false);
            RestoreSetup();
        }
    }
    if (!m_stickUpdateAvailable) {
        manager->SetStickUpdateAtStart(m_stickKey, false);
        manager->SetDeviceRejectCount(m_stickKey, 2);
    }
    // Must precede the call below, which returns early while the question is open. The call then
    // picks the page from the new flags, also when RestoreSetup has just set m_setupRestored.
    m_stickUpdateChecked = true;
    m_stickReportsTimer.stop();
    KvPlayerConnectInternet(m_internetConnected);
}

void KvPlayer::StickUpgradeStatusSlot(bool IsUpgradeOK, const char *erorCode) {
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    if (IsUpgradeOK) {
        // Cleared before UpdatePlayer: if the installer has to be fetched again, DownLoadSucceed
        // then goes on to the player and not to the stick.
        m_stickUpdateAvailable = false;
        if (m_playerUpdateAvailable) {
            UpdatePlayer(m_playerInstallerPath);
        } else {
            // StickUpdatingPro adds 3 only below 194, so a step from 193 ends at 196; the jump to
            // 200 marks the finished installation.
            m_statusLayer->SetUpdateProgress(200);
            m_stickUpdateTimer.stop();
            m_statusLayer->SetMode(Layer::kUpdateOk);
        }
        emit StickHaveUpdateSig(m_stickVersion, m_updateManager->GetStickVersion(),
                                m_updateManager->GetStickDate(), false);
        manager->SetStickUpdateAtStart(m_stickKey, false);
        manager->SetDeviceRejectCount(m_stickKey, 2);
        return;
    }
    // Keeps the stick's software on offer, so a later DownLoadfiles includes it again.
    m_stickUpdateAvailable = true;
    uint32_t bytes = 0;
    // Without a code the text shows 0x0.
    if (erorCode != nullptr) {
        const auto *b = reinterpret_cast<const unsigned char *>(erorCode);
        // The code is four raw bytes, highest first, not text: 00 00 01 2C gives 0x12c. The caller
        // must supply all four, and zero bytes do not end it. Reading them as unsigned keeps a
        // byte above 7F from spreading its sign into the others.
        bytes = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    }
    const qint64 code = static_cast<int32_t>(bytes);
    // From the template each time, so that every failure shows its own code.
    descriptionlabel_18->setText(tr("Stick upgrade failed.\n\n    Error code %1")
                                     .arg(QStringLiteral(" 0x") + QString::number(code, 16)));
    // This page differs from the update4 page of download failures, so UpdateFailureShown stays
    // false here.
    setUpStack->setCurrentWidget(update6);
    m_stickUpdateTimer.stop();
    m_statusLayer->SetMode(Layer::kUpdateFail);
    m_statusLayer->HideUpdateButton();
}

void KvPlayer::NoUpgradeSwSlot() {}

void KvPlayer::StickTriggerStatusSlot(bool) {}
