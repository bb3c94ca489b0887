/*
 * Runs the channel information panel: header texts, progress, next event, and the buttons and
 * popups for subtitles, audio and teletext. UpdateChannelInfo compares each record with a private
 * copy, m_shownEntry, to tell a new event from mere progress, and fills the header again only for
 * a new one. CallBackMoreEsInfoSlot stores the stream list in m_esList and adds popup rows in the
 * same order; a clicked row is later found by counting through that list, and its entry goes out
 * with the play command.
 */
#include "media_info_view.h"

#include "channel_display_texts.h"
#include "channel_logo_label.h"
#include "dvb_text.h"
#include "kv_player_manager.h"
#include "overlays/captions/sub_title_language_view.h"
#include "play_list_mutex.h"

#include "runtime/sm.h"

#include <QtGlobal>

#include <cstring>

namespace {

// Also the upper bound in IsListedLanguage. A count larger than the list of codes would leave null
// pointers at the table's end that LanguageLabel could then reach.
constexpr uint32_t kLanguageCount = 16;
// Language codes by language index 1 to 16.
const char *const kLanguageCodes[kLanguageCount] = {"EN", "CS", "SK",  "TR", "ZH", "NL",
                                                    "RU", "DE", "PL",  "UK", "CR", "FR",
                                                    "IT", "FI", "UND", "UNC"};

bool IsSubtitleKind(uint32_t kind) {
    return kind == ES_KIND_DVB_SUBTITLE || kind == ES_KIND_TELETEXT_SUBTITLE;
}

bool IsListedLanguage(uint32_t languageIndex) {
    return languageIndex >= 1 && languageIndex <= kLanguageCount;
}

// Preference 0 stands for English and 1 for German; any other number matches no language.
bool IsPreferred(uint32_t languageIndex, int preference) {
    return (languageIndex == PLAY_LANGUAGE_ENGLISH && preference == 0) ||
           (languageIndex == PLAY_LANGUAGE_GERMAN && preference == 1);
}

void SendEsCommand(uint32_t command, const EsInfo *entry) {
    PLAY_SendMsg(command, entry, sizeof(EsInfo));
}

} // namespace

MediaInfoView::MediaInfoView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    // The order matters: InitWindow creates the popups that RetranslateTexts and ConnectSignals
    // use, and setupUi must have created the buttons before that.
    InitMembers();
    InitWindow();
    RetranslateTexts();
    ConnectSignals();
}

// The popups go first, without reporting their emptying to the panel.
MediaInfoView::~MediaInfoView() {
    for (SubTitleLanguageView *popup : {m_subtitlePopup, m_audioPopup}) {
        popup->disconnect(this);
        // Deleting a child takes it off the panel's list of children, so the base class does not
        // delete it again.
        delete popup;
    }
    FreeShownEntry();
}

void MediaInfoView::InitMembers() {
    m_skinPath = KvPlayerManager::GetInstance()->GetSkinPath();
    std::memset(&m_esList, 0, sizeof(m_esList));
    // FreeShownEntry tests this pointer, so it must be null before the first save.
    m_shownEntry = nullptr;
    m_currentSubtitleIndex = 0;
    m_subtitleOpen = false;
    m_audioPreference = 0;
    // Matches no language in IsPreferred, so no subtitle opens by itself until
    // SetPreferredSubtitleLanguage sets 0 or 1.
    m_subtitlePreference = 2;
}

void MediaInfoView::InitWindow() {
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    setAttribute(Qt::WA_TranslucentBackground);
    // The three buttons stay disabled until a stream list shows that there is something to choose.
    TeleteTextBt->setEnabled(false);
    SubtitleBt->setEnabled(false);
    audioBt->setEnabled(false);
    m_subtitlePopup = new SubTitleLanguageView(this);
    // Subtitles can be switched off, so their popup shows the inactive choice and its signal leads
    // to CloseSubtitle; the audio popup has neither.
    m_subtitlePopup->SetInactiveVisible(true);
    m_audioPopup = new SubTitleLanguageView(this);
    m_audioPopup->SetInactiveVisible(false);
    NextTitleLabel->SetScrollOnHover(true);
}

void MediaInfoView::ConnectSignals() {
    connect(SubtitleBt, &QPushButton::clicked, this, &MediaInfoView::SubtitleBtClicked);
    connect(TeleteTextBt, &QPushButton::clicked, this, &MediaInfoView::TeleTexetBtClicked);
    connect(audioBt, &QPushButton::clicked, this, &MediaInfoView::AudioButtonClicked);
    connect(LogoLabel, &MediaInfoLogo::clicked, this, &MediaInfoView::LogoLabelClicked);
    connect(m_subtitlePopup, &SubTitleLanguageView::InActiveButtonCheckedSig, this,
            &MediaInfoView::SubtitleInActiveBtClicked);
    connect(m_subtitlePopup, &SubTitleLanguageView::LanguageButtonCheckedSig, this,
            &MediaInfoView::SubtitleLanguageButtonClicked);
    connect(m_audioPopup, &SubTitleLanguageView::LanguageButtonCheckedSig, this,
            &MediaInfoView::AudioLanguageButtonClicked);
}

void MediaInfoView::RetranslateTexts() {
    m_subtitlePopup->RetranslateTexts();
    m_subtitlePopup->SetTitle(tr("Subtitle Options:"));
    m_audioPopup->SetTitle(tr("Audio Options:"));
}

// Gives the popup row text. Index 8 reads table slot 7: "DE" for a DVB subtitle or audio,
// "DE(TXT)" for a teletext subtitle, before translation. Index 0 or 17 is outside the table and
// gives "NULL".
QString MediaInfoView::LanguageLabel(uint32_t kind, uint32_t languageIndex) {
    if (!IsListedLanguage(languageIndex)) {
        return QStringLiteral("NULL");
    }
    const QString code = QString::fromLatin1(kLanguageCodes[languageIndex - 1]);
    if (kind == ES_KIND_DVB_SUBTITLE) {
        // Qt's translation tools collect only literal texts in tr(), so the translatable codes are
        // written out one by one; the others are shown as they stand in the table.
        switch (languageIndex) {
        case 1:
            return tr("EN");
        case 5:
            return tr("ZH");
        case 8:
            return tr("DE");
        case 11:
            return tr("CR");
        case 12:
            return tr("FR");
        default:
            return code;
        }
    }
    if (kind == ES_KIND_TELETEXT_SUBTITLE) {
        switch (languageIndex) {
        case 1:
            return tr("EN(TXT)");
        case 5:
            return tr("ZH(TXT)");
        case 8:
            return tr("DE(TXT)");
        case 11:
            return tr("CR(TXT)");
        case 12:
            return tr("FR(TXT)");
        default:
            return code + QStringLiteral("(TXT)");
        }
    }
    return code;
}

// Header and panel state.

void MediaInfoView::SetChannelInfo(PlaylistItemInfo *info) {
    // Cleared before the check, so a null or incomplete entry leaves an empty header and not the
    // previous channel's.
    ClearInfo();
    if (info == nullptr || info->pServiceInfo == nullptr || info->pChannelsItem == nullptr) {
        return;
    }
    AssertPlayListLocked("MediaInfoView::SetChannelInfo");
    ShowHeader(info);
}

void MediaInfoView::UpdateChannelInfo(PlaylistItemInfo *info) {
    if (info == nullptr || info->pServiceInfo == nullptr || info->pChannelsItem == nullptr) {
        return;
    }
    AssertPlayListLocked("MediaInfoView::UpdateChannelInfo");
    const ChannelsItem *record = info->pChannelsItem;
    // Unlike SetChannelInfo, an update with incomplete event data keeps what is shown.
    if (record->eventName == nullptr || record->startTime <= 0 || record->duration <= 0 ||
        record->endTime <= 0 || record->startTimeChr == nullptr || record->endTimeChr == nullptr) {
        return;
    }
    // The same event means the same start time and the same name, which must not be empty. An
    // update without a name therefore rebuilds the header each time.
    if (m_shownEntry != nullptr && m_shownEntry->item != nullptr &&
        m_shownEntry->item->eventName != nullptr &&
        record->startTime == m_shownEntry->item->startTime && record->eventName[0] != '\0' &&
        std::strcmp(record->eventName, m_shownEntry->item->eventName) == 0) {
        SetProgress(static_cast<int>(record->progress));
        // At a programme change the broadcast may name the new present
        // event's follower only after the receiver's clock has passed the
        // change: while no next event is shown, the guide is asked again.
        if (NextTitleLabel->GetText().isEmpty()) {
            LoadEventDetails(info);
        }
        return;
    }
    // The next lines named the follower of the event shown before, which
    // may be the new present event itself: a lookup that finds no next
    // event leaves them empty.
    ClearNextEvent();
    ShowHeader(info);
    SaveShownEntry(info);
}

void MediaInfoView::ShowHeader(PlaylistItemInfo *info) {
    const ChannelsItem *record = info->pChannelsItem;
    ShowLogo(ChannelLogoText(record, QString::fromLatin1(kDefaultListLogo)));
    SetTitleText(DvbStringToQString(record->eventName));
    SetTimeText(TimeRangeText(record->startTimeChr, record->endTimeChr));
    // Comes last: when the guide has the present event, its title and time replace the record's
    // texts set above; otherwise those remain.
    LoadEventDetails(info);
}

void MediaInfoView::ShowLogo(const QString &text) {
    ShowChannelLogo(LogoLabel, text);
}

void MediaInfoView::ClearInfo() {
    LogoLabel->clear();
    CurrTimeLabel->clear();
    TitleLabel->clear();
    KindLabel->clear();
    ClearNextEvent();
    DescriptionLabel->clear();
    progressBar->setValue(0);
}

void MediaInfoView::ClearNextEvent() {
    NextTimeLabel->clear();
    NextTitleLabel->ClearText();
}

// The copy lets a later update compare against the event shown, even when the play list entry has
// since been given new content.
void MediaInfoView::SaveShownEntry(PlaylistItemInfo *info) {
    FreeShownEntry();
    m_shownEntry = static_cast<ShownEntry *>(SM_Malloc(sizeof(ShownEntry)));
    // Without a copy the next complete update counts as a new event and fills the header again.
    if (m_shownEntry == nullptr) {
        return;
    }
    // A part that could not be copied stays null; UpdateChannelInfo tests item for that before it
    // compares.
    std::memset(m_shownEntry, 0, sizeof(ShownEntry));
    if (info->pChannelsItem != nullptr) {
        m_shownEntry->item = CopyChannelsItem(*info->pChannelsItem);
    }
    if (info->pServiceInfo != nullptr) {
        m_shownEntry->service = static_cast<dvb_service_t *>(SM_Malloc(sizeof(dvb_service_t)));
        if (m_shownEntry->service != nullptr) {
            std::memcpy(m_shownEntry->service, info->pServiceInfo, sizeof(dvb_service_t));
        }
    }
}

void MediaInfoView::FreeShownEntry() {
    if (m_shownEntry == nullptr) {
        return;
    }
    // The parts are released before the record that holds their pointers; the null at the end
    // marks that nothing is saved.
    FreeChannelsItem(m_shownEntry->item);
    SM_Free(m_shownEntry->service);
    SM_Free(m_shownEntry);
    m_shownEntry = nullptr;
}

// Streams.

void MediaInfoView::ResetEsButtons() {
    TeleteTextBt->setEnabled(false);
    SubtitleBt->setEnabled(false);
    audioBt->setEnabled(false);
    m_subtitlePopup->Clear();
    m_audioPopup->Clear();
}

void MediaInfoView::SetPreferredAudioLanguage(int language) {
    m_audioPreference = language;
}

void MediaInfoView::SetPreferredSubtitleLanguage(int language) {
    m_subtitlePreference = language;
}

// The list is copied whole, because clicks on the popup rows look up their streams long after the
// callback. info must not be null.
void MediaInfoView::StoreEsList(const MoreInfo_t *info) {
    std::memset(&m_esList, 0, sizeof(m_esList));
    std::memcpy(&m_esList, info, sizeof(m_esList));
}

// The count comes from the play task; the record holds no more entries
// than PLAY_MAX_ES.
int MediaInfoView::StoredEntryCount() const {
    return qMin<int>(m_esList.count, PLAY_MAX_ES);
}

// Each subtitle or audio stream adds exactly one row to its popup, in list order;
// FindEsEntryByIndex relies on this to turn a row back into a stream. A null list leaves the
// buttons disabled and the popups empty.
void MediaInfoView::CallBackMoreEsInfoSlot(MoreInfo_t *info) {
    ResetEsButtons();
    if (info == nullptr) {
        return;
    }
    // Must precede the loop: OpenSubtitle searches m_esList while the rows are still being added.
    StoreEsList(info);
    bool subtitleChosen = false;
    bool audioChosen = false;
    int audioCount = 0;
    int firstAudioRow = 0;
    bool firstAudioPending = true;
    for (int i = 0; i < StoredEntryCount(); ++i) {
        const EsInfo &entry = m_esList.items[i];
        if (entry.kind == ES_KIND_TELETEXT) {
            TeleteTextBt->setEnabled(true);
        } else if (IsSubtitleKind(entry.kind)) {
            SubtitleBt->setEnabled(true);
            const QString label = LanguageLabel(entry.kind, entry.languageIndex);
            // Only the first stream in the preferred language is checked and opened; further ones
            // in that language become ordinary rows.
            if (!subtitleChosen && IsPreferred(entry.languageIndex, m_subtitlePreference)) {
                m_subtitlePopup->AddLanguage(label, true, false);
                subtitleChosen = true;
                // The row just added is the last one, so its index is the count less one.
                OpenSubtitle(m_subtitlePopup->Count() - 1);
            } else if (IsListedLanguage(entry.languageIndex)) {
                m_subtitlePopup->AddLanguage(label, false, false);
            } else {
                // An unlisted language still gets a row, labelled "NULL"; skipping it would shift
                // the rows after it against the stream list.
                m_subtitlePopup->AddLanguage(label, false, true);
            }
        } else if (entry.kind == ES_KIND_AUDIO) {
            ++audioCount;
            const QString label = LanguageLabel(entry.kind, entry.languageIndex);
            if (!audioChosen && IsPreferred(entry.languageIndex, m_audioPreference)) {
                m_audioPopup->AddLanguage(label, true, false);
                audioChosen = true;
            } else if (IsListedLanguage(entry.languageIndex)) {
                const int row = m_audioPopup->AddLanguage(label, false, false);
                // Remembers the first row with a listed language, in case no stream has the
                // preferred one.
                if (firstAudioPending) {
                    firstAudioRow = row;
                    firstAudioPending = false;
                }
            } else {
                m_audioPopup->AddLanguage(label, false, true);
            }
        }
    }
    // A single audio stream leaves nothing to choose, so its button stays disabled.
    if (audioCount > 1) {
        audioBt->setEnabled(true);
    }
    // With languages 20, 8 and 4 and none of them preferred, row 1 is checked, as 20 is not
    // listed. If no language is listed, row 0 is taken.
    if (audioCount > 0 && !audioChosen) {
        m_audioPopup->SetChecked(firstAudioRow);
    }
}

// Finds the stream behind a popup row, or null when the row is of another kind or does not exist.
const EsInfo *MediaInfoView::FindEsEntryByIndex(uint32_t kind, int index) const {
    int counter = 0;
    for (int i = 0; i < StoredEntryCount(); ++i) {
        const EsInfo &entry = m_esList.items[i];
        if (entry.kind == kind) {
            if (counter == index) {
                return &entry;
            }
            ++counter;
        } else if (IsSubtitleKind(kind) && IsSubtitleKind(entry.kind)) {
            ++counter;
        }
    }
    return nullptr;
}

// The row does not tell which subtitle kind it holds, so both are tried; at most one of them has
// an entry at that row.
const EsInfo *MediaInfoView::FindSubtitleEntry(int index) const {
    const EsInfo *entry = FindEsEntryByIndex(ES_KIND_DVB_SUBTITLE, index);
    return entry != nullptr ? entry : FindEsEntryByIndex(ES_KIND_TELETEXT_SUBTITLE, index);
}

void MediaInfoView::OpenSubtitle(int index) {
    SendEsCommand(PLAY_CMD_SET_SUBTITLE, FindSubtitleEntry(index));
    emit SubtitleButtonClickedSignal();
    // Kept for CloseSubtitle, which names the stream to close by it, and for OpenCurrentSubtitle.
    m_currentSubtitleIndex = index;
    m_subtitleOpen = true;
}

void MediaInfoView::CloseSubtitle() {
    SendEsCommand(PLAY_CMD_CLOSE_SUBTITLE, FindSubtitleEntry(m_currentSubtitleIndex));
    m_subtitleOpen = false;
}

void MediaInfoView::OpenCurrentSubtitle() {
    // After CloseSubtitle the flag is off, so subtitles the viewer switched off are not opened
    // again here.
    if (m_subtitleOpen) {
        OpenSubtitle(m_currentSubtitleIndex);
    }
}

void MediaInfoView::SubtitleInActiveBtClicked() {
    CloseSubtitle();
    emit SubtitleInActiveBtClickedSignal();
}

void MediaInfoView::SubtitleLanguageButtonClicked(int index) {
    OpenSubtitle(index);
}

void MediaInfoView::OpenAudio(int index) {
    SendEsCommand(PLAY_CMD_AUDIO_CHANGE, FindEsEntryByIndex(ES_KIND_AUDIO, index));
}

void MediaInfoView::AudioLanguageButtonClicked(int index) {
    OpenAudio(index);
}

void MediaInfoView::TeleTexetBtClicked() {
    // The first teletext stream in the list is started; the signal below goes out even if there is
    // none.
    if (const EsInfo *teletext = FindEsEntryByIndex(ES_KIND_TELETEXT, 0)) {
        SendEsCommand(PLAY_CMD_START_TELETEXT, teletext);
    }
    emit TeleTextButtonClickedSignal();
}

void MediaInfoView::LogoLabelClicked() {
    emit LogoLabelClickedSignal();
}

// Popups.

void MediaInfoView::SubtitleBtClicked() {
    PlacePopup(m_subtitlePopup, SubtitleBt);
}

void MediaInfoView::AudioButtonClicked() {
    PlacePopup(m_audioPopup, audioBt);
}

// Centred over the button, its bottom edge the progress bar's height below
// the panel's top edge.
void MediaInfoView::PlacePopup(SubTitleLanguageView *popup, QWidget *button) {
    // Shown first, because a widget gets its layout's size at the latest when it is first shown,
    // and the lines below need its width and height.
    popup->show();
    const QPoint buttonPos = button->mapTo(infoWidget, QPoint(0, 0));
    // With the panel at x = 100, infoWidget at 10, a button at 200 that is 60 wide and a popup 160
    // wide: 310 + (60 - 160) / 2 = 260.
    const int x =
        pos().x() + infoWidget->x() + buttonPos.x() + (button->width() - popup->width()) / 2;
    const int y = pos().y() + progressBar->height() - popup->height();
    popup->move(x, y);
}

// Label setters of the event lookup.

void MediaInfoView::SetTitleText(const QString &text) {
    TitleLabel->setText(text);
}

void MediaInfoView::SetTimeText(const QString &text) {
    CurrTimeLabel->setText(text);
}

// QProgressBar ignores a value outside its range, so the bar then keeps its last position.
void MediaInfoView::SetProgress(int value) {
    progressBar->setValue(value);
}

void MediaInfoView::SetGenreText(const QString &text) {
    KindLabel->setText(text);
}

// An unchanged description keeps its scroll position.
void MediaInfoView::SetDescription(const QString &text) {
    if (DescriptionLabel->toPlainText() != text) {
        DescriptionLabel->setPlainText(text);
    }
}

void MediaInfoView::SetNextTimeText(const QString &text) {
    NextTimeLabel->setText(text);
}

void MediaInfoView::SetNextTitle(const QString &text) {
    NextTitleLabel->SetText(text);
}
