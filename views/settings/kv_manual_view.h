// The help page with the manual, in the display language, in an embedded web
// view; links to the service's web site open in the browser.
#ifndef TAVELLO_VIEWS_SETTINGS_KV_MANUAL_VIEW_H
#define TAVELLO_VIEWS_SETTINGS_KV_MANUAL_VIEW_H

#include "ui_kv_manual_view.h"

#include <QWidget>

class KvWebpage;

class KvManualView : public QWidget, public Ui_KvManualView {
    Q_OBJECT

public:
    explicit KvManualView(QWidget *parent = nullptr);

    // Starts loading the document of language (0 German, 1 English; any
    // other value German); does not wait.
    void LoadPage(int language);

private:
    KvWebpage *page_ = nullptr;
};

#endif
