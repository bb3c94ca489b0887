// The service entry of the settings menu: nine captioned values that the
// stick reports about its conditional-access and device data, and the
// "CA Menu" button that opens the CI module's menu.
#ifndef TAVELLO_VIEWS_OVERLAYS_CI_CA_TAVELLO_TV_SERVICE_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_CI_CA_TAVELLO_TV_SERVICE_VIEW_H

#include "ui_tavello_tv_service_view.h"

#include "stick/app/stick_info.h"

#include <QWidget>

class TavelloTVServiceView : public QWidget, public Ui_TavelloTVServiceView {
    Q_OBJECT
public:
    explicit TavelloTVServiceView(QWidget *parent = nullptr);

    // Captions and button; the values stay.
    void RetranslateTexts();
    // The nine text fields of the record, each up to its first zero byte
    // within its 20 bytes, as UTF-8.
    void SetServiceInfo(const customise_info_t *info);
    // Keeps the values until the next SetServiceInfo.
    void ClearServiceInfo();

signals:
    void CIMenuBtClicked();

public slots:
    void CIMenuBtClickedSlot();
};

#endif
