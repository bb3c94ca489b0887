/*
 * Shows index.html from the language's help folder, using the same page set-up as the
 * questions-and-support view.
 */
#include "kv_manual_view.h"

#include "help_page.h"
#include "kv_webpage.h"

KvManualView::KvManualView(QWidget *parent) : QWidget(parent) {
    page_ = new KvWebpage(this);
    setupUi(this);
    SetUpHelpPage(this, webView, page_);
}

void KvManualView::LoadPage(int language) {
    webView->load(HelpDocumentUrl(QStringLiteral("index.html"), language));
}
