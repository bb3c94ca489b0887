// What the update manager reads and writes of the program's settings: the
// address of the update description and the registry values that record
// the dates of the last description read. The settings singleton provides
// them under these names.
#ifndef TAVELLO_APP_UPDATE_CHECK_SETTINGS_H
#define TAVELLO_APP_UPDATE_CHECK_SETTINGS_H

#include <QString>

class UpdateCheckSettings {
public:
    virtual ~UpdateCheckSettings() = default;

    // The address of the update description, rebuilt at every call.
    virtual QString GetUpdateXmlUrl() = 0;
    // The date of the player entry of the last description read.
    virtual void SetPlayerUpdateAvailableTime(const QString &date) = 0;
    // The date of the stick entry of the last description read.
    virtual void SetDeviceUpdateAvailableTime(const QString &date) = 0;
};

#endif
