// The style sheet of the whole application: the settings singleton's four
// style sheets joined in their order (colours, fonts, icons, layout).
#ifndef TAVELLO_APP_APPLICATION_STYLE_SHEET_H
#define TAVELLO_APP_APPLICATION_STYLE_SHEET_H

#include <QString>

class KvPlayerManager;

QString ApplicationStyleSheet(const KvPlayerManager &manager);

#endif
