#include "tv_guide_icon_list_item.h"

#include "play_list_entry.h"
#include "runtime/sm_heap.h"
#include "skin_path.h"

#include <QLabel>
#include <QPixmap>

#include <cstring>

namespace {

// The logo area less a 2-pixel border on each side.
constexpr int kLogoWidth = 244;
constexpr int kLogoHeight = 110;

// A text of its own for a non-empty source; an empty or missing source, or
// an exhausted heap, leaves the field null.
char *CopyNonEmptyText(const char *text) {
    return text != nullptr && text[0] != '\0' ? CopyText(text) : nullptr;
}

// The fields a kept record carries: the five texts, start, duration and
// end. Everything else of the target stays as it is (zero).
void CopyEventFields(const ChannelsItem &source, ChannelsItem *target) {
    target->channelsName = CopyNonEmptyText(source.channelsName);
    target->eventName = CopyNonEmptyText(source.eventName);
    target->startTimeChr = CopyNonEmptyText(source.startTimeChr);
    target->endTimeChr = CopyNonEmptyText(source.endTimeChr);
    target->logPicData = CopyNonEmptyText(source.logPicData);
    target->startTime = source.startTime;
    target->duration = source.duration;
    target->endTime = source.endTime;
}

} // namespace

TvGuideIconListItem::TvGuideIconListItem(QWidget *parent) : GuideTileWidget(parent) {
    // The tile is fixed in size, so the form places its parts at fixed
    // positions (6-pixel margins; the logo area above a 5-pixel progress bar
    // and a 45-pixel title line; the time at the logo area's bottom left)
    // rather than in layouts: lists make and show a hundred tiles at once,
    // and the layouts' size queries were most of a tile's cost.
    setupUi(this);
    m_pLogoLabel = new QLabel(ChannelLogWidget);
    m_pLogoLabel->setObjectName(QStringLiteral("LogoLabel"));
    m_pLogoLabel->setAlignment(Qt::AlignCenter);
    // A channel name is shown as it stands, never read as markup.
    m_pLogoLabel->setTextFormat(Qt::PlainText);
    ChanelNameLabel->SetScrollOnHover(true);
}

TvGuideIconListItem::~TvGuideIconListItem() {
    ClearItemInfo();
}

void TvGuideIconListItem::SetLogo(const QString &logo) {
    m_pLogoLabel->setMinimumSize(kLogoWidth, kLogoHeight);
    m_pLogoLabel->setMaximumSize(kLogoWidth, kLogoHeight);
    // Sized here, the label is not measured for its text when it is shown.
    m_pLogoLabel->resize(kLogoWidth, kLogoHeight);
    if (logo.contains(SkinMarker())) {
        m_pLogoLabel->setPixmap(QPixmap(logo));
    } else {
        m_pLogoLabel->setText(logo);
    }
    m_pLogoLabel->show();
    m_pLogoLabel->raise();
}

void TvGuideIconListItem::SetTitle(const QString &title) {
    ChanelNameLabel->SetText(title);
}

void TvGuideIconListItem::SetTime(const QString &time) {
    TimeLabel->setText(time);
}

void TvGuideIconListItem::SetProgress(const int &progress) {
    ChannelProgressBar->setValue(progress);
}

void TvGuideIconListItem::ClearItemInfo() {
    std::memset(&m_stServiceKey, 0, sizeof(m_stServiceKey));
    FreeChannelsItem(m_pItemInfo);
    m_pItemInfo = nullptr;
}

void TvGuideIconListItem::SetItemInfo(ServiceKey key, ChannelsItem *record) {
    ClearItemInfo();
    if (record == nullptr || record->endTimeChr == nullptr || record->eventName == nullptr ||
        record->logPicData == nullptr || record->startTimeChr == nullptr || record->duration == 0 ||
        record->endTime == 0 || record->startTime == 0) {
        return;
    }
    auto *copy = static_cast<ChannelsItem *>(SM_Malloc(sizeof(ChannelsItem)));
    if (copy == nullptr) {
        return;
    }
    std::memset(copy, 0, sizeof(*copy));
    CopyEventFields(*record, copy);
    m_stServiceKey = key;
    m_pItemInfo = copy;
}

void TvGuideIconListItem::GetItemInfo(ServiceKey *key, ChannelsItem *record) {
    if (m_pItemInfo == nullptr || key == nullptr || record == nullptr) {
        return;
    }
    std::memset(key, 0, sizeof(*key));
    std::memset(record, 0, sizeof(*record));
    *key = m_stServiceKey;
    CopyEventFields(*m_pItemInfo, record);
}
