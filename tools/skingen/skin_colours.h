// The colours of the skin, shared by the pictures and the style sheets: the
// dark navy backgrounds the views paint, the green accent and the texts.
#ifndef TAVELLO_TOOLS_SKINGEN_SKIN_COLOURS_H
#define TAVELLO_TOOLS_SKINGEN_SKIN_COLOURS_H

#include <QColor>

namespace tavello::skingen {

inline const QColor kNavyDeep(0x11, 0x1b, 0x2f);   // page backgrounds
inline const QColor kNavyPanel(0x18, 0x25, 0x3d);  // menu panels
inline const QColor kNavyRaised(0x21, 0x31, 0x4d); // buttons, hover
inline const QColor kAccent(0x84, 0xbc, 0x34);     // checked, hover, progress
inline const QColor kTrack(0x90, 0x98, 0xa6);      // inactive bars and tracks
inline const QColor kText(0xff, 0xff, 0xff);
inline const QColor kAttention(0xf0, 0x9a, 0x2a); // the update badge
inline const QColor kFailure(0xd9, 0x4a, 0x3d);   // the failure cross

} // namespace tavello::skingen

#endif
