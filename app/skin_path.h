// Paths of the skin folder (style sheets, pictures, channel logos) for the
// views and list widgets.
#ifndef TAVELLO_APP_SKIN_PATH_H
#define TAVELLO_APP_SKIN_PATH_H

#include <QString>

// The skin folder followed by relativePath (written with "/"), in native
// form.
QString SkinFile(const QString &relativePath);

// The native form of "/Resources/skin": a path that holds it names a
// picture; a text without it is shown as text (a channel name in place of
// its logo).
QString SkinMarker();

#endif
