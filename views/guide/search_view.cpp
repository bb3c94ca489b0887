#include "search_view.h"

#include "dvb_text.h"
#include "item_widget_list.h"
#include "kv_player_manager.h"
#include "skin_path.h"

#include "runtime/sm.h"

#include <QCoreApplication>
#include <QScrollBar>

#include <cstring>

namespace {

// The heading row of a pane.
constexpr int kPaneHeadingHeight = 40;
constexpr int kTilesPerRow = 3;

bool HasText(const char *text) {
    return text != nullptr && text[0] != '\0';
}

// A receiver-heap copy of a text, written into a record's field; the field
// stays null when no memory is there.
void CopyInto(char *&field, const QByteArray &text) {
    ReleaseText(field);
    auto *block = static_cast<char *>(SM_Malloc(static_cast<size_t>(text.size()) + 1));
    if (block == nullptr) {
        return;
    }
    std::memset(block, 0, static_cast<size_t>(text.size()) + 1);
    std::memcpy(block, text.constData(), static_cast<size_t>(text.size()));
    field = block;
}

// The height of a list that shows all its tiles, three a row.
int ListHeight(QListWidget *list) {
    const int tiles = list->count();
    const int rowHeight = tiles > 0 ? list->visualItemRect(list->item(0)).height() : 0;
    return rowHeight * ((tiles + kTilesPerRow - 1) / kTilesPerRow);
}

void SetFixedHeight(QWidget *widget, int height) {
    widget->setMinimumHeight(height);
    widget->setMaximumHeight(height);
}

} // namespace

SearchView::SearchView(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    InitMembers();
    InitUI();
    RetranslateTexts();
    InitConnections();
}

SearchView::~SearchView() {
    // A search in flight ends after its current query; the worker deletes
    // itself when the thread has finished.
    m_WorkerThread.requestInterruption();
    m_WorkerThread.quit();
    m_WorkerThread.wait();
    FreeResults();
    delete m_pResultList;
    m_pResultList = nullptr;
}

void SearchView::InitMembers() {
    m_pResultList = new QList<pSearchListItemInfo_t>;
    m_nSearchState = kResultsState;
    InitSearchThread();
}

void SearchView::InitSearchThread() {
    m_pWorker = new SearchThread;
    m_pWorker->moveToThread(&m_WorkerThread);
    connect(&m_WorkerThread, &QThread::finished, m_pWorker, &QObject::deleteLater);
    connect(this, &SearchView::SearchOperate, m_pWorker, &SearchThread::Search);
    connect(m_pWorker, &SearchThread::SearchFinishedSig, this, &SearchView::loadUISlot);
    m_WorkerThread.start();
}

void SearchView::SetRetryDelay(int milliseconds) {
    m_pWorker->SetRetryDelay(milliseconds);
}

void SearchView::InitUI() {
    setWindowFlags(Qt::FramelessWindowHint | Qt::Dialog);
    stackedWidget->setCurrentIndex(kResultsState);
    HideChannelsPane();
    HideTvShowsPane();
    m_strGifPath = SkinFile(QStringLiteral("image/install/PROCESSING.gif"));
    m_ProcessingMovie.setFileName(m_strGifPath);
}

void SearchView::InitConnections() {
    connect(SearchBt, &QPushButton::clicked, this, &SearchView::SearchBtnClickedSlot);
    connect(SearchlineEdit, &QLineEdit::returnPressed, this, &SearchView::SearchBtnClickedSlot);
    connect(channellistWidget, &SearchLogoIconList::IconListItemClickedSig, this,
            &SearchView::ChannelsListItemClickedSlot);
    connect(TvShowlistWidget, &SearchIconList::IconItemClickedSig, this,
            &SearchView::TvShowsItemClickedSlot);
}

void SearchView::RetranslateTexts() {
    SearchTitleLabel->setText(tr("SEARCH"));
    SearchBt->setText(tr("Search"));
    TooltipLabel->setText(tr("What are you looking for?"));
    channelsLabel->setText(tr("CHANNELS"));
    TvShowLabel->setText(tr("TV SHOWS"));
    SearchlineEdit->setPlaceholderText(tr("Channel name, genre, tv show ..."));
}

void SearchView::SetSearchState(int state) {
    if (state == kSearchingState) {
        SearchingLable->setMovie(&m_ProcessingMovie);
        m_ProcessingMovie.start();
    } else {
        m_ProcessingMovie.stop();
    }
    m_nSearchState = state;
    // The stack's layout turns the stack's updates off and on around a
    // switch, and turning them on asks every widget of the shown page for a
    // paint of its own: the opaque contents of the result panes were then
    // painted once alone and once more with the window. With the stack's
    // own flag set the layout leaves updates alone; showing the page and
    // hiding the other mark the area for the window's next paint.
    const bool flagged = stackedWidget->testAttribute(Qt::WA_UpdatesDisabled);
    stackedWidget->setAttribute(Qt::WA_UpdatesDisabled, true);
    stackedWidget->setCurrentIndex(state);
    stackedWidget->setAttribute(Qt::WA_UpdatesDisabled, flagged);
}

void SearchView::ShowNoResult(const QString &text) {
    // The typed text is shown as typed, never as markup.
    SearchResultLabel->setText(tr("Sorry! 0 result found for ") + QLatin1Char('"') +
                               text.toHtmlEscaped() + QLatin1Char('"') + QLatin1Char('!'));
}

void SearchView::ShowChannelsPane() {
    ChannelsWidget->show();
}

void SearchView::HideChannelsPane() {
    ChannelsWidget->hide();
}

void SearchView::ShowTvShowsPane() {
    TvShowWidget->show();
}

void SearchView::HideTvShowsPane() {
    TvShowWidget->hide();
}

void SearchView::StartSearch(const QString &text) {
    emit SearchOperate(text, m_pResultList);
}

const char *SearchView::GetChannelLogoUtf8(const char *channelName) {
    m_baLogoName = KvPlayerManager::GetInstance()->GetChannelLogoName(channelName).toUtf8();
    return m_baLogoName.constData();
}

void SearchView::RemoveResult(int index) {
    if (m_pResultList == nullptr || index < 0 || index >= m_pResultList->size()) {
        return;
    }
    SearchThread::FreeResult(m_pResultList->at(index));
    m_pResultList->removeAt(index);
}

void SearchView::FreeResults() {
    if (m_pResultList == nullptr || m_pResultList->isEmpty()) {
        return;
    }
    for (const pSearchListItemInfo_t result : *m_pResultList) {
        SearchThread::FreeResult(result);
    }
    m_pResultList->clear();
}

void SearchView::ClearPanes() {
    channellistWidget->ClearItems();
    TvShowlistWidget->ClearItems();
    HideChannelsPane();
    HideTvShowsPane();
    SearchResultLabel->clear();
}

void SearchView::SearchBtnClickedSlot() {
    if (m_nSearchState == kSearchingState) {
        return;
    }
    const QString text = SearchlineEdit->text().trimmed();
    if (text.isEmpty()) {
        ClearPanes();
        return;
    }
    // The tiles keep copies of what they show, so the last results can go
    // and the worker can start first. Clearing the panes, switching to the
    // busy page and painting it then take place while the worker runs its
    // queries; its results come through the event loop, after this slot.
    FreeResults();
    StartSearch(text);
    ClearPanes();
    SetSearchState(kSearchingState);
    repaint();
}

void SearchView::ChannelsListItemClickedSlot(int index) {
    if (m_pResultList == nullptr || index < 0 || index >= m_pResultList->size()) {
        return;
    }
    const pSearchListItemInfo_t result = m_pResultList->at(index);
    if (result == nullptr) {
        return;
    }
    emit ChannelsListItemClickedSig(static_cast<short>(result->key.m_dwNetId),
                                    static_cast<short>(result->key.m_dwTsId),
                                    static_cast<short>(result->key.m_dwServiceId));
}

void SearchView::TvShowsItemClickedSlot(dvb_service_t *ServiceInfo, pChannelsItem ProgramInfo) {
    emit TvShowsItemClickedSig(ServiceInfo, ProgramInfo);
}

void SearchView::loadUISlot(QString SearchStr) {
    if (m_pResultList == nullptr) {
        return;
    }
    // A window paint asked for before the results came (a frame of the
    // busy animation, the picture) would otherwise run ahead of the layout
    // passes and queued scroll-bar checks the tiles ask for: the panes were
    // painted half laid out and again once settled. Done now, it paints
    // what it was asked for, and the results' paint follows their layout.
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
    const bool channelTiles = AddChannelTiles();
    const bool programmeTiles = AddProgrammeTiles();
    if (channelTiles || programmeTiles) {
        FitPanes();
        SetSearchState(kResultsState);
    } else {
        SetSearchState(kNoResultState);
        ShowNoResult(SearchStr);
    }
    update();
}

bool SearchView::AddChannelTiles() {
    const ItemWidgetList::RowBatch batch(channellistWidget);
    bool made = false;
    int position = 0;
    while (position < m_pResultList->size()) {
        const pSearchListItemInfo_t result = m_pResultList->at(position);
        const ChannelsItem *service = result != nullptr ? result->service : nullptr;
        if (service == nullptr || !HasText(service->channelsName)) {
            RemoveResult(position);
            continue;
        }
        const QString name = DvbStringToQString(service->channelsName);
        if (name.contains(QLatin1String("(Internet)")) ||
            name.contains(QLatin1String("(connect)"))) {
            RemoveResult(position);
            continue;
        }
        channellistWidget->AddItem(result->service);
        made = true;
        ++position;
    }
    return made;
}

bool SearchView::AddProgrammeTiles() {
    const ItemWidgetList::RowBatch batch(TvShowlistWidget);
    bool made = false;
    for (const pSearchListItemInfo_t result : *m_pResultList) {
        if (result == nullptr || result->programmes == nullptr) {
            continue;
        }
        for (ChannelsItem *programme : *result->programmes) {
            if (programme == nullptr || !HasText(programme->eventName)) {
                continue;
            }
            const QByteArray logo = GetChannelLogoUtf8(result->service->channelsName);
            if (logo.isEmpty()) {
                continue;
            }
            CopyInto(programme->logPicData, logo);
            CopyInto(programme->channelsName, QByteArray(result->service->channelsName));
            TvShowlistWidget->AddItem(result->key, programme);
            made = true;
        }
    }
    return made;
}

void SearchView::FitPanes() {
    ShowChannelsPane();
    ShowTvShowsPane();
    const int visible = scrollArea->height();
    scrollArea->verticalScrollBar()->setValue(0);
    const int channels = ListHeight(channellistWidget);
    SetFixedHeight(channellistWidget, channels);
    SetFixedHeight(ChannelsWidget, channels + kPaneHeadingHeight);
    const int programmes = ListHeight(TvShowlistWidget);
    if (channels + kPaneHeadingHeight + programmes + kPaneHeadingHeight > visible) {
        SetFixedHeight(TvShowlistWidget, programmes);
        SetFixedHeight(TvShowWidget, programmes + kPaneHeadingHeight);
    } else {
        SetFixedHeight(TvShowlistWidget,
                       visible - (channels + kPaneHeadingHeight) - kPaneHeadingHeight);
        SetFixedHeight(TvShowWidget, visible - (channels + kPaneHeadingHeight));
    }
}
