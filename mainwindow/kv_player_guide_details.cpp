// KvPlayer: guide, search and channel-details slots. The slots are declared and wired; their bodies
// come with the main-window issue that builds this concern.
#include "kv_player.h"

void KvPlayer::ChannelDetailedInfoViewBackBtClickedSlot() {}

void KvPlayer::ChannelDetailedInfoViewWatchBtClickedSlot() {}

void KvPlayer::ChannelDetailedInfoViewWatchBtClickedSlotPro(unsigned int, unsigned int,
                                                            unsigned int) {}

void KvPlayer::MediaInfoViewLogoLabelClickedSlot() {}

void KvPlayer::SearchViewChannelsListItemClickedSlot(short, short, short) {}

void KvPlayer::SearchViewTvShowsItemClickedSlot(dvb_service_t *, pChannelsItem) {}

void KvPlayer::TvGuideNowIconlistItemClickedSlot(int) {}

void KvPlayer::TvGuideProgramslistItemClickedSlot(int, int, int, int, int, int) {}

void KvPlayer::TvGuideProgramslistTimeSlotChangedSlot(int, int, int, int, int, int) {}
