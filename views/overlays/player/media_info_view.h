// The media information panel along the bottom of the video: the current
// service's logo (or name), the present event with its time span, progress,
// genre and description, the next event, and three stream buttons
// (subtitles, audio, teletext). The subtitle and audio choices are built
// from the play task's stream-language record and sent back to the play
// task as 12-byte EsInfo commands. The panel remembers an open subtitle so
// that the main window can re-open it after teletext.
//
// SetChannelInfo and UpdateChannelInfo read the entry's records: the caller
// holds PlayListMutex around them. The event lines come from the guide
// (media_info_event_details.cpp).
#ifndef TAVELLO_VIEWS_OVERLAYS_PLAYER_MEDIA_INFO_VIEW_H
#define TAVELLO_VIEWS_OVERLAYS_PLAYER_MEDIA_INFO_VIEW_H

#include "ui_media_info_view.h"

#include "play_list_entry.h"

#include "play/play.h"

#include <QWidget>

class SubTitleLanguageView;

class MediaInfoView : public QWidget, public Ui_MediaInfoView {
    Q_OBJECT

public:
    explicit MediaInfoView(QWidget *parent = nullptr);
    ~MediaInfoView() override;

    void RetranslateTexts();
    // Clears the panel; an entry's header is shown and its event lines are
    // looked up in the guide. Null leaves the panel empty.
    void SetChannelInfo(PlaylistItemInfo *info);
    // For an entry with a complete present event: only the progress when it
    // is the event shown last (and the lookup again while no next event is
    // shown), else the header and the lookup again, with only the next
    // event's lines cleared first.
    void UpdateChannelInfo(PlaylistItemInfo *info);
    // Disables the stream buttons and empties both popups (an open
    // subtitle is closed through the subtitle popup's "INACTIVE").
    void ResetEsButtons();
    // 0 English, 1 German; used by the next stream list.
    void SetPreferredAudioLanguage(int language);
    // 0 English, 1 German, 2 inactive; used by the next stream list.
    void SetPreferredSubtitleLanguage(int language);

    SubTitleLanguageView *SubtitlePopup() const { return m_subtitlePopup; }
    SubTitleLanguageView *AudioPopup() const { return m_audioPopup; }
    bool IsSubtitleOpen() const { return m_subtitleOpen; }
    int CurrentSubtitleIndex() const { return m_currentSubtitleIndex; }

    // The label of a language index for a stream of the kind (1 audio,
    // 4 DVB subtitle, 5 teletext subtitle page); "NULL" outside the table.
    static QString LanguageLabel(uint32_t kind, uint32_t languageIndex);

signals:
    void TeleTextButtonClickedSignal();
    void SubtitleButtonClickedSignal();
    void LogoLabelClickedSignal();
    void SubtitleInActiveBtClickedSignal();

public slots:
    void TeleTexetBtClicked();
    void SubtitleBtClicked();
    void AudioButtonClicked();
    // info: the controller's record, copied at once.
    void CallBackMoreEsInfoSlot(MoreInfo_t *info);
    void LogoLabelClicked();
    void OpenSubtitle(int index);
    void CloseSubtitle();
    void OpenCurrentSubtitle();
    void SubtitleInActiveBtClicked();
    void SubtitleLanguageButtonClicked(int index);
    void OpenAudio(int index);
    void AudioLanguageButtonClicked(int index);

private:
    // The deep copy of the entry shown last by UpdateChannelInfo; its two
    // records come from the receiver heap.
    struct ShownEntry {
        dvb_service_t *service;
        ChannelsItem *item;
    };

    void InitMembers();
    void InitWindow();
    void ConnectSignals();
    void StoreEsList(const MoreInfo_t *info);
    // The stored list's entries, at most PLAY_MAX_ES of them.
    int StoredEntryCount() const;
    const EsInfo *FindEsEntryByIndex(uint32_t kind, int index) const;
    // A subtitle entry (kind 4 or 5) by subtitle popup index.
    const EsInfo *FindSubtitleEntry(int index) const;
    void ShowLogo(const QString &text);
    void ClearInfo();
    void ClearNextEvent();
    // Steps 3 to 8 of the header: logo, title, time, then the lookup.
    void ShowHeader(PlaylistItemInfo *info);
    void SaveShownEntry(PlaylistItemInfo *info);
    void FreeShownEntry();
    void PlacePopup(SubTitleLanguageView *popup, QWidget *button);

    // The present/next lookup in the guide and the setters it writes.
    void LoadEventDetails(PlaylistItemInfo *info);
    void SetTitleText(const QString &text);
    void SetTimeText(const QString &text);
    void SetProgress(int value);
    void SetGenreText(const QString &text);
    void SetDescription(const QString &text);
    void SetNextTimeText(const QString &text);
    void SetNextTitle(const QString &text);

    SubTitleLanguageView *m_subtitlePopup = nullptr;
    SubTitleLanguageView *m_audioPopup = nullptr;
    QString m_skinPath;
    MoreInfo_t m_esList{};
    ShownEntry *m_shownEntry = nullptr;
    int m_currentSubtitleIndex = 0;
    bool m_subtitleOpen = false;
    int m_audioPreference = 0;
    int m_subtitlePreference = 2;
};

#endif
