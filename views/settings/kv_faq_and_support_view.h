// The help page with the questions-and-support document, in the display language, in an embedded
// web view; links to the service's web site open in the browser.
#ifndef TAVELLO_VIEWS_SETTINGS_KV_FAQ_AND_SUPPORT_VIEW_H
#define TAVELLO_VIEWS_SETTINGS_KV_FAQ_AND_SUPPORT_VIEW_H

#include "ui_kv_faq_and_support_view.h"

#include <QWidget>

class KvWebpage;

class KvFAQAndSupportView : public QWidget, public Ui_KvFAQAndSupportView {
    Q_OBJECT

public:
    explicit KvFAQAndSupportView(QWidget *parent = nullptr);

    // Starts loading the document of language (0 German, 1 English; any
    // other value German); does not wait.
    void LoadPage(int language);

private:
    KvWebpage *page_ = nullptr;
};

#endif
