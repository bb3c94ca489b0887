#include "help_page.h"

#include "kv_webpage.h"

#include "kv_player_manager.h"
#include "native_path.h"

#include <QWebView>
#include <QWidget>

void SetUpHelpPage(QWidget *view, QWebView *webView, KvWebpage *page) {
    view->setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    webView->setContextMenuPolicy(Qt::NoContextMenu);
    webView->setPage(page);
}

QUrl HelpDocumentUrl(const QString &fileName, int language) {
    const QString folder = language == KvPlayerManager::kEnglish ? QStringLiteral("html/")
                                                                 : QStringLiteral("html-de/");
    // An absolute path becomes a file URL: "#" or blanks in the folder's
    // name are part of the path.
    return QUrl::fromUserInput(KvPlayerManager::GetInstance()->GetResourcesPath() +
                               NativePath(folder + fileName));
}
