/*
 * Joins the player manager's skin folder and a relative path directly, with no separator put
 * between them.
 */
#include "skin_path.h"

#include "kv_player_manager.h"
#include "native_path.h"

QString SkinFile(const QString &relativePath) {
    return KvPlayerManager::GetInstance()->GetSkinPath() + NativePath(relativePath);
}

QString SkinMarker() {
    return NativePath(QStringLiteral("/Resources/skin"));
}
