/*
 * Joins the manager's sheets; in Qt a later rule of equal specificity wins.
 */
#include "application_style_sheet.h"

#include "kv_player_manager.h"

QString ApplicationStyleSheet(const KvPlayerManager &manager) {
    return manager.GetColorStyleSheet() + manager.GetFontStyleSheet() +
           manager.GetIconStyleSheet() + manager.GetLayoutStyleSheet();
}
