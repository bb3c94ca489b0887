/*
 * Copies a display record's C texts into QStrings, so that nothing returned points into the
 * record. Channel and event names are decoded as DVB text, logo file names and times as UTF-8.
 */
#include "channel_display_texts.h"

#include "dvb_text.h"
#include "kv_player_manager.h"
#include "native_path.h"
#include "play_list_entry.h"

const char kDefaultListLogo[] = "DefaultLogo.svg.png";
const char kDefaultSearchLogo[] = "DefaultLogo.png";

namespace {

bool IsEmptyText(const char *text) {
    return text == nullptr || text[0] == '\0';
}

} // namespace

QString ChannelLogoText(const ChannelsItem *record, const QString &defaultFile) {
    const QString file =
        IsEmptyText(record->logPicData) ? defaultFile : QString::fromUtf8(record->logPicData);
    const QString path = KvPlayerManager::GetInstance()->GetSkinPath() +
                         NativePath(QStringLiteral("ChannelLogo/") + file);
    // The whole path is searched, so either default file matches: ChannelLogo/DefaultLogo.png
    // gives the channel name.
    if (path.contains(QLatin1String("DefaultLogo"))) {
        return DvbStringToQString(record->channelsName);
    }
    return path;
}

QString TimeRangeText(const char *start, const char *end) {
    // One missing end empties the whole range, so no row shows a dangling " - ".
    if (IsEmptyText(start) || IsEmptyText(end)) {
        return QString();
    }
    return QString::fromUtf8(start) + QStringLiteral(" - ") + QString::fromUtf8(end);
}

ChannelEventTexts ReadChannelEventTexts(const ChannelsItem &record) {
    ChannelEventTexts texts;
    texts.title = DvbStringToQString(record.eventName);
    texts.time = TimeRangeText(record.startTimeChr, record.endTimeChr);
    texts.progress = static_cast<int>(record.progress);
    return texts;
}
