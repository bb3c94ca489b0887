/*
 * Shows faq.html from the language's help folder; setupUi has to create webView before
 * SetUpHelpPage can use it.
 */
#include "kv_faq_and_support_view.h"

#include "help_page.h"
#include "kv_webpage.h"

KvFAQAndSupportView::KvFAQAndSupportView(QWidget *parent) : QWidget(parent) {
    page_ = new KvWebpage(this);
    setupUi(this);
    SetUpHelpPage(this, webView, page_);
}

void KvFAQAndSupportView::LoadPage(int language) {
    webView->load(HelpDocumentUrl(QStringLiteral("faq.html"), language));
}
