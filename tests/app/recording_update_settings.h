// The settings the update manager uses, with the registry dates recorded.
#ifndef TAVELLO_TESTS_APP_RECORDING_UPDATE_SETTINGS_H
#define TAVELLO_TESTS_APP_RECORDING_UPDATE_SETTINGS_H

#include "update_check_settings.h"

#include <QStringList>

// Answers the URL query from a field the test can set and appends each date passed to a setter to
// that setter's list, so number, order and repeats of the calls can be checked.
class RecordingUpdateSettings : public UpdateCheckSettings {
public:
    QString GetUpdateXmlUrl() override { return updateXmlUrl; }
    void SetPlayerUpdateAvailableTime(const QString &date) override { playerDates.append(date); }
    void SetDeviceUpdateAvailableTime(const QString &date) override { deviceDates.append(date); }

    QString updateXmlUrl;
    QStringList playerDates;
    QStringList deviceDates;
};

#endif
