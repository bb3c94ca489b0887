// The settings singleton's channel tables: the logo file and the default
// play-list position of a broadcast channel name, compared after full
// lower-casing.
#include "kv_player_manager.h"

#include "channel_tables.h"
#include "dvb_text.h"

namespace {

const QString kDefaultLogo = QStringLiteral("DefaultLogo.png");

} // namespace

// Clearing first lets the table be rebuilt without rows left from an earlier build. Only the name
// is lower-cased; the file name keeps its case.
void KvPlayerManager::BuildChannelLogoTable() {
    channelLogoTable_.clear();
    for (const ChannelLogoRow &row : ChannelLogoTable()) {
        channelLogoTable_.insert(row.name.toLower(), row.file);
    }
}

// The position is the key and the name the value, the reverse of the logo table, so
// GetChannelOrderIndex has to search by value.
void KvPlayerManager::BuildChannelOrderTable() {
    channelOrderTable_.clear();
    for (const ChannelOrderRow &row : ChannelOrderTable()) {
        channelOrderTable_.insert(row.position, row.name.toLower());
    }
}

// An unknown name gives the default logo, never an empty file name.
QString KvPlayerManager::GetChannelLogoName(const char *dvbName) const {
    return channelLogoTable_.value(DvbStringToQString(dvbName).toLower(), kDefaultLogo);
}

QString KvPlayerManager::GetChannelLogoName(const char *dvbName, size_t length) const {
    return channelLogoTable_.value(DvbStringToQString(dvbName, length).toLower(), kDefaultLogo);
}

// Returns -1 for a name without a default position; callers must test for it before using the
// result as an index.
int KvPlayerManager::GetChannelOrderIndex(const char *dvbName) const {
    return channelOrderTable_.key(DvbStringToQString(dvbName).toLower(), -1);
}

int KvPlayerManager::GetChannelOrderIndex(const char *dvbName, size_t length) const {
    return channelOrderTable_.key(DvbStringToQString(dvbName, length).toLower(), -1);
}
