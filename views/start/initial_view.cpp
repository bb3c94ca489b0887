/*
 * Leads the user from the loading screen through welcome, driver or player update and channel
 * search to the saved result. SetMode stores the mode, hides the pages' contents and starts a
 * worker; handleResults then shows the page for the stored mode and styles it. During a search,
 * records fill a live list and a result list side by side, while count and progress arrive through
 * their own setters. A save changes the index and current list at once and is remembered in
 * m_pendingSaves until ChannelListSaveAnswered confirms it or takes it back.
 */
#include "initial_view.h"

#include "centring_pads.h"
#include "help_link_text.h"
#include "help_row.h"
#include "layer.h"
#include "page_contents.h"
#include "page_switch_worker.h"
#include "scaled_style.h"
#include "scan/save_channel_list_view.h"
#include "search_list_item.h"
#include "service_hosts.h"

#include "channel_list_index.h"
#include "dvb_text.h"
#include "kv_player_manager.h"
#include "native_path.h"

#include <QDesktopServices>
#include <QDir>
#include <QListWidgetItem>
#include <QPixmap>
#include <QStackedWidget>
#include <QUrl>
#include <QtDebug>

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

// Design pixel sizes of a 1920 x 1080 picture.
constexpr int kPageTitleFont = 60;
constexpr int kSearchTitleFont = 50;
constexpr int kSubtitleFont = 34;
constexpr int kTextFont = 24;
constexpr int kSmallTextFont = 18;
constexpr int kHelpFont = 20;
constexpr int kPaddingHeight = 14;
constexpr int kPaddingWidth = 22;
constexpr int kMovieSide = 100;
constexpr int kListHeight = 81;
constexpr int kLogoHeight = 40;

// A row is this fraction of the list's width: 7.5 rows fill a list.
constexpr int kRowWidthNumerator = 2;
constexpr int kRowWidthDenominator = 15;
// More channels than this do not fit the result list: the right arrow.
constexpr int kRowsInView = 7;

// An arrow without its picture. An empty sheet rather than an empty
// "url()", which Qt would try to open as a file each time it polishes the
// button.
const QString kNoArrow;

// The loading dots change every fourth frame of a cycle of 15.
constexpr int kDotCycle = 15;

// The progress bar moves by one per record up to this percentage and
// ignores the percentages after the last step.
constexpr int kCreepingPercent = 3;
constexpr int kLastStepPercent = 96;
constexpr int kFullPercent = 100;
// ClearSearchingList puts the bar here, so the first record of 3 percent or less moves it to 3.
constexpr int kStartValue = 2;

void SetSheets(std::initializer_list<QWidget *> widgets, const QString &sheet) {
    for (QWidget *widget : widgets) {
        SetChangedStyleSheet(widget, sheet);
    }
}

// Frames 0, 4, 8 and 12 give a text; the others give an empty string, meaning "leave the label as
// it is". Frame 19 is 4 in its cycle and gives one dot. Frame 0 returns three spaces, not an empty
// string, because it has to wipe the dots.
QString LoadingDots(int frame) {
    switch (frame % kDotCycle) {
    case 0:
        return QStringLiteral("   ");
    case 4:
        return QStringLiteral(".  ");
    case 8:
        return QStringLiteral(".. ");
    case 12:
        return QStringLiteral("...");
    default:
        return QString();
    }
}

} // namespace

// The order matters. InitFooters fills m_footers for the steps that loop over it, InitWindow
// creates m_shape and the skin path, and InitPages needs that path and creates the save box.
// RetranslateTexts uses the box and the shape, so it cannot run before them.
InitialView::InitialView(QWidget *parent)
    : QWidget(parent), m_clock([] { return QDateTime::currentDateTime(); }) {
    setupUi(this);
    InitFooters();
    SetHomePageLinks();
    InitWindow();
    InitPages();
    RetranslateTexts();
    ConnectSignals();
}

void InitialView::InitFooters() {
    // In the order of FooterIndex.
    const char *const suffixes[kFooters] = {"", "_2", "_3", "_4", "_5", "_6", "_7"};
    // The position in the suffix list is the FooterIndex by which the rest of the class finds a
    // row, so both must change together.
    for (int index = 0; index < kFooters; ++index) {
        m_footers[index] = FindHelpRow(this, QLatin1String(suffixes[index]));
    }
}

// The home-page links carry the web host chosen when the program was built,
// so the form cannot hold them; they are set once, like the form's texts.
void InitialView::SetHomePageLinks() {
    const QString text = HomePageLinkText();
    for (const HelpRow &footer : m_footers) {
        footer.labels[1]->setText(text);
    }
}

void InitialView::InitWindow() {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The get-started page is see-through: there the window's shape is taken from the solid pixels
    // of a grab of itself. In the other modes it is the full rectangle. The function reads m_nMode
    // each time it runs, so it follows a mode change without being set again.
    m_shape = new SeeThroughShape(this, [this] {
        return m_nMode == kWelcomeGetStarted ? SolidPixels(grab().toImage(), QPoint())
                                             : QRegion(rect());
    });
    m_strSkinPath = KvPlayerManager::GetInstance()->GetSkinPath();
    // Null until InitPages creates the box; HideSaveBox tests for this.
    m_pSaveChannelListView = nullptr;
    m_bSaveBoxShown = false;
}

void InitialView::InitPages() {
    HideLinkRows();
    SetChangedStyleSheet(leftButton, kNoArrow);
    SetChangedStyleSheet(rightButton, kNoArrow);
    // Stays off until SetGetStartEnabled(true).
    welcomeStartButton->setEnabled(false);
    // The stick's ID and versions are shown as they come, never as markup.
    for (QLabel *value : {TavelloIdVa, softVersionVa, FirVersionVa}) {
        value->setTextFormat(Qt::PlainText);
    }
    m_loadingMovie.setFileName(
        NativePath(m_strSkinPath + QStringLiteral("image/Initial/Loading.gif")));
    StartGifLabel->setMovie(&m_loadingMovie);
    // The result page is the box's parent and so deletes it.
    m_pSaveChannelListView = new SaveChannelListView(SearchSucceedPage);
    HideSaveBox();
    // Comes after the box is created, because handleResults ends in ApplyScale, which uses the box
    // without a null test.
    SetMode(kLoading);
}

// The on_..._clicked slots are missing here because setupUi connects them by name. Renaming a
// button or its slot breaks that link without a compile error.
void InitialView::ConnectSignals() {
    connect(m_pSaveChannelListView, &SaveChannelListView::SaveChannelListSignal, this,
            &InitialView::SaveChannelListSlot);
    connect(SearchingListWidget, &ZListWidget::SizeChange, this, &InitialView::ListWidgetResize);
    connect(SearchSucceedListWidget, &ZListWidget::SizeChange, this,
            &InitialView::ListWidgetResize);
    connect(SearchProgress, &ZProgressBar::RadiusChange, this, &InitialView::ProgressBarRadius);
    connect(&m_loadingMovie, &QMovie::frameChanged, this, &InitialView::SetStartWaitingPixmap);
}

// Also serves a change of language while the window is open, so texts with a value in them are
// built from stored members.
void InitialView::RetranslateTexts() {
    const QString welcome = tr("Welcome to Tavello TV");
    const QString enjoy = tr("Enjoy all progammes in Full HD \nwith your TV-Stick!");
    const QString channelSearch = tr("Channel search      ");
    const QString getStarted = tr("Get started      ");
    const QString update = tr("Update      ");
    const QString cancel = tr("Cancel      ");
    StartTitle->setText(welcome);
    StartSubtitle->setText(enjoy);
    LoadingTitle->setText(tr("The software is loading"));
    welcomeTitle->setText(welcome);
    welcomeSubtitle->setText(enjoy);
    serachTitle->setText(tr("Before you can start, please perform a"));
    ChannelsearchButton->setText(channelSearch);
    firstUpdateTitle->setText(
        tr("We want to improve your experience, therefore \nwe have optimized the drivers of your "
           "TV-Stick. \nBefore you start with the channel search, we ask you to"));
    firstUpdateButton->setText(update);
    UpdateTitle->setText(
        tr("We want to improve your experience, therefore \nwe have updated the player software. "
           "\nBefore you start with the channel search, we ask you to"));
    UpdateButton->setText(update);
    welcomeTitle_2->setText(welcome);
    welcomeSubtitle_2->setText(enjoy);
    welcomeStartTitle->setText(tr("We hope you enjoy Tavello TV."));
    welcomeStartButton->setText(getStarted);
    SearchingTitle->setText(tr("Searching for channels at the moment..."));
    CancelSearchButton->setText(cancel);
    SearchCountLabelPre->setText(tr(" "));
    SearchCountLabelPos->setText(tr(" channels have been found:"));
    // Uses the stored count, so a new language does not reset a result already on show.
    SearchSucceedTitle->setText(tr("%1 channels have been found!").arg(m_nFoundCount));
    SearchSucceedSubTitle->setText(tr("Please enjoy Tavello TV in Full HD."));
    SearchStartButton->setText(getStarted);
    Search_ChannelSearchLabel->setText(tr("Still not happy with the result?"));
    Search_SaveListLabel->setText(tr("Do you want to save this channel list?"));
    Search_ChannelSearchButton->setText(channelSearch);
    Search_SaveListButton->setText(tr("Save channel list      "));
    SearchFailedTitle->setText(tr("Oops, sorry no channel has been found!"));
    SearchFailedSubtitle->setText(
        tr("Unfortunately, no channel has been found during the channel search. \nPlease check "
           "the connection and the position of your antenna before restarting the..."));
    SearchFailed_CnSearchButton->setText(channelSearch);
    SearchFailed_CancelTitle->setText(tr("Do you want to repeat the channel search later?"));
    SearchFailed_CancelButton->setText(cancel);
    SearchRepeatTitleLabel->setText(tr("You couldn't find any channels\nduring the last search?"));
    SearchRepeatSubtitleLabel->setText(
        tr("Here some important information regarding your software:"));
    SearchRepeatTooltipLabel->setText(
        tr("On our website we provide you with detailed information in order to assist you to "
           "enjoy Tavello TV\nas soon as possible. After consulting our website, please repeat "
           "the channel search again."));
    SupportpageButton->setText(tr("Support page      "));
    SearchRepeatSearchButton->setText(channelSearch);
    TavelloId->setText(tr("      Tavello TV ID:"));
    softVersion->setText(tr("/ Software version:"));
    FirVersion->setText(tr("/ Firmware version:"));
    const QString account = HelpLinkText(ServiceAccountPageUrl(), tr("customer account"));
    // labels[1] is left out: it holds the home-page link, which SetHomePageLinks sets once and
    // which is not translated.
    for (const HelpRow &footer : m_footers) {
        footer.textButton->setText(tr("Require assistance?"));
        footer.labels[0]->setText(tr("Find additional information on our website"));
        footer.labels[2]->setText(tr("and in your"));
        footer.labels[3]->setText(account);
    }
    m_pSaveChannelListView->RetranslateTexts();
    m_shape->UpdateSoon();
}

// Page switching ----------------------------------------------------------

void InitialView::SetMode(int mode) {
    // Stored before the worker starts, since handleResults takes no argument and looks here for
    // the page. If the mode changes again before it runs, it shows the newer one.
    m_nMode = mode;
    HideAllPages();
    // The new page does not appear in this call: until handleResults runs, the old contents are
    // hidden and nothing replaces them.
    StartPageSwitchWorker<InitWorkerThread>(this, &InitialView::handleResults);
}

int InitialView::GetMode() const {
    return m_nMode;
}

void InitialView::HideAllPages() {
    for (QWidget *page : {StartPage, welcomePage, welcomeStartPage, SearchingPage,
                          SearchSucceedPage, SearchFailedPage, SearchRepeatPage}) {
        HidePageContents(page);
    }
}

// Shows everything below the page but keeps each stacked widget on its
// current page alone: a page not current that was shown as well would lie
// over the current one and take its clicks.
void InitialView::ShowPageWidgets(QWidget *page) {
    ShowPageContents(page);
    for (QStackedWidget *stack : page->findChildren<QStackedWidget *>()) {
        for (int index = 0; index < stack->count(); ++index) {
            if (index != stack->currentIndex()) {
                stack->widget(index)->hide();
            }
        }
    }
    // Showing everything below the page also brought up the link rows and the save box, which
    // should open on a click only.
    HideLinkRows();
    HideSaveBox();
}

void InitialView::handleResults() {
    // Both backgrounds go back to opaque first. Only the get-started mode makes them see-through,
    // and without this reset the page after it would stay so.
    SetChangedStyleSheet(
        RectWidget,
        QStringLiteral("QWidget#RectWidget{background-color: rgba(255, 255, 255,255);}"));
    SetChangedStyleSheet(
        BackgroundWidget,
        QStringLiteral("QWidget#BackgroundWidget{background-color: rgba(0, 0, 0, 255);}"));
    // The animation runs on the loading page alone; its case below starts it again from here.
    m_loadingMovie.stop();
    switch (m_nMode) {
    case kLoading:
        ShowPageWidgets(StartPage);
        m_loadingMovie.start();
        InitialStackedWidget->setCurrentWidget(StartPage);
        break;
    case kWelcomeSearch:
        ShowPageWidgets(welcomePage);
        // welcomePage holds three sub-pages, and three modes share it. Each of those modes hides
        // the contents of the two it does not use, then makes its own current.
        HidePageContents(UpdatePage);
        HidePageContents(firstUpdatePage);
        InitialStackedWidget->setCurrentWidget(welcomePage);
        welcomeStackedWidget->setCurrentWidget(searchPage);
        break;
    case kWelcomeGetStarted:
        ShowPageWidgets(welcomeStartPage);
        SetChangedStyleSheet(
            RectWidget,
            QStringLiteral("QWidget#RectWidget{background-color: rgba(255, 255, 255, 0);}"));
        SetChangedStyleSheet(
            BackgroundWidget,
            QStringLiteral("QWidget#BackgroundWidget{background-color: rgba(0,0,0,2);}"));
        InitialStackedWidget->setCurrentWidget(welcomeStartPage);
        welcomeStartStackedWidget->setCurrentWidget(getStartPage);
        break;
    case kFirstUpdate:
        ShowPageWidgets(welcomePage);
        HidePageContents(searchPage);
        HidePageContents(UpdatePage);
        InitialStackedWidget->setCurrentWidget(welcomePage);
        welcomeStackedWidget->setCurrentWidget(firstUpdatePage);
        break;
    case kUpdate:
        ShowPageWidgets(welcomePage);
        HidePageContents(searchPage);
        HidePageContents(firstUpdatePage);
        InitialStackedWidget->setCurrentWidget(welcomePage);
        welcomeStackedWidget->setCurrentWidget(UpdatePage);
        break;
    case kSearching:
    case kSearchSucceed:
    case kSearchFailed:
    case kSearchRepeat: {
        QWidget *const pages[] = {SearchingPage, SearchSucceedPage, SearchFailedPage,
                                  SearchRepeatPage};
        // Needs the four search modes to have consecutive values in the order of this array:
        // kSearching gives index 0, kSearchRepeat index 3.
        QWidget *page = pages[m_nMode - kSearching];
        ShowPageWidgets(page);
        InitialStackedWidget->setCurrentWidget(page);
        break;
    }
    // The two "back" modes have no page of their own. The contents stay hidden and the signal
    // hands over to whoever opened the search.
    case kBackToNoSignalView:
        emit CancelBackToNoSignalView();
        break;
    case kBackToMenuAutoSearch:
        emit CancelBackToMenuAutoSearch();
        break;
    default:
        break;
    }
    HideSaveBox();
    // ApplyScale styles just the widgets of the current mode, so each page needs it again when it
    // comes up.
    ApplyScale(m_dScale);
    m_shape->UpdateSoon();
}

void InitialView::SetGetStartEnabled(bool enabled) {
    welcomeStartButton->setEnabled(enabled);
}

void InitialView::on_welcomeStartButton_clicked() {
    emit WelcomeGetStartSignal();
}

void InitialView::on_firstUpdateButton_clicked() {
    emit UpdateSinal();
}

void InitialView::on_UpdateButton_clicked() {
    emit UpdateSinal();
}

void InitialView::on_SearchFailed_CancelButton_clicked() {
    // Giving up after a failed search leads to the page with advice and the stick's data, not out
    // of the window.
    SetMode(kSearchRepeat);
}

// Geometry ----------------------------------------------------------------

QRect InitialView::CalcVideoRect(const QRect &rect) {
    return CentredContentBox(rect.size());
}

void InitialView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Without a height there is nothing to centre in yet; a later resize does the work.
    if (BackgroundWidget->height() == 0) {
        return;
    }
    const QRect box = CalcVideoRect(BackgroundWidget->rect());
    // Half of the space left over goes to each side: a content box of 1600 by 900 in a window of
    // 1920 by 1080 gives margins of 160 and 90.
    const int horizontalMargin = (width() - box.width()) / 2;
    const int verticalMargin = (height() - box.height()) / 2;
    SetCentringPads(horizontalLayout_24, verticalLayout_13, horizontalMargin, verticalMargin);
    m_shape->UpdateSoon();
}

void InitialView::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    // The box is placed by hand, not by a layout, so it has to follow the save button whenever the
    // layout moves or resizes it.
    if (m_bSaveBoxShown) {
        PlaceSaveBox();
    }
    // Fixed heights and style sheets can themselves cause a repaint. Doing this once per changed
    // rectangle keeps painting from setting itself off again and again.
    if (rect() != m_lastPaintedRect) {
        m_lastPaintedRect = rect();
        const int listHeight = ScaledPixels(kListHeight, m_dScale);
        SearchingListWidget->setFixedHeight(listHeight);
        SearchSucceedListWidget->setFixedHeight(listHeight);
        ApplyProgressRadius();
    }
}

void InitialView::showEvent(QShowEvent *) {
    ApplyScale(m_dScale);
    m_shape->UpdateSoon();
}

void InitialView::mouseReleaseEvent(QMouseEvent *) {
    // A click on the window's free surface closes whatever is open. Clicks that a button takes for
    // itself do not arrive here.
    HideLinkRows();
    HideSaveBox();
    m_shape->UpdateSoon();
}

// Help footers, links and loading dots -------------------------------------

void InitialView::HideLinkRows() {
    for (const HelpRow &footer : m_footers) {
        HideLinkRow(footer);
    }
}

// Link row and save box exclude each other: opening a row closes the box, and
// on_Search_SaveListButton_clicked does the reverse.
void InitialView::ShowFooterLinks(FooterIndex footer) {
    ShowLinkRow(m_footers[footer]);
    HideSaveBox();
    m_shape->UpdateSoon();
}

void InitialView::on_helpTextButton_clicked() {
    ShowFooterLinks(kFooterWelcome);
}

void InitialView::on_helpTextButton_2_clicked() {
    ShowFooterLinks(kFooterSearching);
}

void InitialView::on_helpTextButton_3_clicked() {
    ShowFooterLinks(kFooterSucceed);
}

void InitialView::on_helpTextButton_4_clicked() {
    ShowFooterLinks(kFooterFailed);
}

void InitialView::on_helpTextButton_5_clicked() {
    ShowFooterLinks(kFooterRepeat);
}

void InitialView::on_helpTextButton_6_clicked() {
    ShowFooterLinks(kFooterWelcomeStart);
}

void InitialView::on_helpTextButton_7_clicked() {
    ShowFooterLinks(kFooterStart);
}

void InitialView::on_SupportpageButton_clicked() {
    QDesktopServices::openUrl(QUrl(KvPlayerManager::GetInstance()->GetSupportUrl()));
}

// Called for each frame of the loading animation, so the dots keep its pace without a timer. An
// empty result leaves the last dots standing.
void InitialView::SetStartWaitingPixmap(int nIndex) {
    const QString dots = LoadingDots(nIndex);
    if (!dots.isEmpty()) {
        LoadingTitle_2->setText(dots);
    }
}

// Scaling -----------------------------------------------------------------

void InitialView::SetScaleFactor(double factor) {
    m_dScale = factor;
    ApplyScale(factor);
    m_shape->UpdateSoon();
}

// Widgets of other modes keep their old sheets until their mode comes up, when handleResults calls
// this again. The save box, progress bar and animation are scaled in every mode.
void InitialView::ApplyScale(double s) {
    m_dScale = s;
    const QString padding = ScaledPaddingStyle(kPaddingHeight, kPaddingWidth, s);
    const QString text = ScaledFontSizeStyle(kTextFont, s);
    // Font size and padding are joined because a widget holds one sheet: setting them one after
    // the other would drop the first.
    const QString button = text + padding;
    const QString small = ScaledFontSizeStyle(kSmallTextFont, s);
    const QString pageTitle = ScaledFontSizeStyle(kPageTitleFont, s);
    const QString searchTitle = ScaledFontSizeStyle(kSearchTitleFont, s);
    const QString subtitle = ScaledFontSizeStyle(kSubtitleFont, s);
    const auto scaleFooter = [this, s](FooterIndex index) {
        SetHelpRowStyleSheet(m_footers[index], ScaledFontSizeStyle(kHelpFont, s));
    };
    // Shared by the three modes that show welcomePage with different sub-pages.
    const auto scaleWelcome = [&] {
        SetChangedStyleSheet(welcomeTitle, pageTitle);
        SetChangedStyleSheet(welcomeSubtitle, subtitle);
        SetChangedStyleSheet(serachTitle, text);
        scaleFooter(kFooterWelcome);
    };
    switch (m_nMode) {
    case kLoading:
        SetChangedStyleSheet(StartTitle, pageTitle);
        SetChangedStyleSheet(StartSubtitle, subtitle);
        SetSheets({LoadingTitle, LoadingTitle_2}, text);
        scaleFooter(kFooterStart);
        break;
    case kWelcomeSearch:
        scaleWelcome();
        SetChangedStyleSheet(ChannelsearchButton, button);
        break;
    case kWelcomeGetStarted:
        SetChangedStyleSheet(welcomeTitle_2, pageTitle);
        SetChangedStyleSheet(welcomeSubtitle_2, subtitle);
        SetChangedStyleSheet(welcomeStartTitle, text);
        SetChangedStyleSheet(welcomeStartButton, button);
        scaleFooter(kFooterWelcomeStart);
        break;
    case kFirstUpdate:
        scaleWelcome();
        SetChangedStyleSheet(firstUpdateTitle, text);
        SetChangedStyleSheet(firstUpdateButton, button);
        break;
    case kUpdate:
        scaleWelcome();
        SetChangedStyleSheet(UpdateTitle, text);
        SetChangedStyleSheet(UpdateButton, button);
        break;
    case kSearching:
        SetChangedStyleSheet(SearchingTitle, searchTitle);
        SetChangedStyleSheet(CancelSearchButton, button);
        SetSheets({SearchCountLabelPre, SearchCountLabel, SearchCountLabelPos}, text);
        scaleFooter(kFooterSearching);
        break;
    case kSearchSucceed:
        SetChangedStyleSheet(SearchSucceedTitle, searchTitle);
        SetChangedStyleSheet(SearchSucceedSubTitle, text);
        SetSheets({SearchStartButton, Search_ChannelSearchButton, Search_SaveListButton}, button);
        SetSheets({Search_ChannelSearchLabel, Search_SaveListLabel}, small);
        scaleFooter(kFooterSucceed);
        break;
    case kSearchFailed:
        SetChangedStyleSheet(SearchFailedPage, searchTitle);
        SetChangedStyleSheet(SearchFailedSubtitle, text);
        SetSheets({SearchFailed_CnSearchButton, SearchFailed_CancelButton}, button);
        SetChangedStyleSheet(SearchFailed_CancelTitle, small);
        scaleFooter(kFooterFailed);
        break;
    case kSearchRepeat:
        SetChangedStyleSheet(SearchRepeatTitleLabel, searchTitle);
        SetChangedStyleSheet(SearchRepeatTooltipLabel, text);
        SetSheets({SupportpageButton, SearchRepeatSearchButton}, button);
        SetSheets({SearchRepeatSubtitleLabel, TavelloId, TavelloIdVa, softVersion, softVersionVa,
                   FirVersion, FirVersionVa},
                  small);
        scaleFooter(kFooterRepeat);
        break;
    default:
        break;
    }
    m_pSaveChannelListView->SetScaleFactor(s);
    ApplyProgressRadius();
    const int movieSide = ScaledPixels(kMovieSide, s);
    m_loadingMovie.setScaledSize(QSize(movieSide, movieSide));
}

// The search --------------------------------------------------------------

void InitialView::StartSearch(int returnMode) {
    // returnMode is the mode a cancel goes back to. Both lists are emptied before
    // StartSearchSignal goes out, so rows of the new search never mix with old ones.
    // ClearResultList also sets the count to 0, on which the cancel button relies.
    SetMode(kSearching);
    m_nReturnMode = returnMode;
    ClearSearchingList();
    ClearResultList();
    emit StartSearchSignal();
}

void InitialView::on_ChannelsearchButton_clicked() {
    StartSearch(kWelcomeSearch);
}

void InitialView::on_Search_ChannelSearchButton_clicked() {
    StartSearch(kSearchSucceed);
}

void InitialView::on_SearchFailed_CnSearchButton_clicked() {
    StartSearch(kSearchFailed);
}

void InitialView::on_SearchRepeatSearchButton_clicked() {
    StartSearch(kSearchRepeat);
}

void InitialView::StartSearchFromLayer() {
    // The return mode has no page: a cancel ends in handleResults, which emits
    // CancelBackToNoSignalView. StartSearchFromMenu works the same way with its own signal.
    StartSearch(kBackToNoSignalView);
}

void InitialView::StartSearchFromMenu() {
    StartSearch(kBackToMenuAutoSearch);
}

void InitialView::on_CancelSearchButton_clicked() {
    int mode = m_nReturnMode;
    // A search repeated from the result page has already emptied the old result. If it is
    // cancelled at a count of 0, that page would have nothing to show, so the failed page takes
    // its place. With a count of 3 the result page returns with what was found so far.
    if (mode == kSearchSucceed && m_nFoundCount == 0) {
        mode = kSearchFailed;
    }
    SetMode(mode);
    // Clears the live list alone; the result list keeps its rows for the page that may now come
    // up.
    ClearSearchingList();
    emit CancelSearchSignal();
}

// While the bar is not full, its filled part ends in a straight edge; SetSearchProgress rounds it
// at 100 percent.
void InitialView::SquareProgressEnd() {
    SetChangedStyleSheet(
        SearchProgress,
        QStringLiteral("QProgressBar#SearchProgress::chunk{border-top-right-radius: "
                       "0px;border-bottom-right-radius: 0px;}"));
}

void InitialView::SetSearchProgress(int percent) {
    // Low percentages can repeat for many records, so the bar counts calls instead: from its start
    // value of 2, two records at 1 percent take it to 4.
    if (percent <= kCreepingPercent) {
        SquareProgressEnd();
        SearchProgress->setValue(SearchProgress->value() + 1);
    } else if (percent <= kLastStepPercent) {
        // From 4 to 96 the bar takes the percentage itself. 97 to 99 match no branch and leave it
        // where it is.
        SearchProgress->setValue(percent);
    } else if (percent == kFullPercent) {
        SetChangedStyleSheet(
            SearchProgress,
            QStringLiteral("QProgressBar#SearchProgress::chunk{border-top-right-radius: "
                           "%1px;border-bottom-right-radius: %1px;}")
                .arg(m_nRadius));
        SearchProgress->setValue(kFullPercent);
        // Reads the stored count, so SetFoundChannelCount must have had the final number before
        // 100 percent is reported.
        Search_SaveListButton->setEnabled(m_nFoundCount != 0);
    }
}

void InitialView::ProgressBarRadius(int nValue) {
    m_nRadius = nValue;
    ApplyProgressRadius();
}

void InitialView::ApplyProgressRadius() {
    const QString gap = QStringLiteral("\t\t\t\t\t\t\t   ");
    // The outer brackets make arg() work on the whole joined text, where it replaces all three %1
    // with the radius.
    SetChangedStyleSheet(SearchProgress,
                         (QStringLiteral("QProgressBar#SearchProgress{") + gap +
                          QStringLiteral("border-radius: %1px;") + gap + QStringLiteral("}") + gap +
                          QStringLiteral("QProgressBar#SearchProgress::chunk{") + gap +
                          QStringLiteral("border-top-left-radius: %1px;") + gap +
                          QStringLiteral("border-bottom-left-radius: %1px;") + gap +
                          QStringLiteral("}"))
                             .arg(m_nRadius));
}

void InitialView::ShowArrow(QPushButton *button, const char *picture) {
    SetChangedStyleSheet(
        button, QStringLiteral("image: url(%1Resources/skin/image/Initial/%2);")
                    .arg(KvPlayerManager::GetInstance()->GetAppPath(), QLatin1String(picture)));
}

// Keeps the count as well as showing it: RetranslateTexts, the cancel button and the save button's
// state depend on it. The rows come separately through AddFoundChannels, which does not touch the
// count.
void InitialView::SetFoundChannelCount(int count) {
    SearchCountLabel->setText(QString::number(count));
    SearchSucceedTitle->setText(tr("%1 channels have been found!").arg(count));
    m_nFoundCount = count;
    // Seven channels fit and show no arrow; the eighth brings it up.
    if (count > kRowsInView) {
        ShowArrow(rightButton, "arrow-right.png");
    } else {
        SetChangedStyleSheet(rightButton, kNoArrow);
    }
}

void InitialView::ClearSearchingList() {
    for (QListWidgetItem *item : m_searchingItems) {
        // The row widget is looked up through its item, so it must go first. Deleting the item
        // then takes it out of the list.
        delete SearchingListWidget->itemWidget(item);
        delete item;
    }
    // The pointers are dangling after the loop; ResizeRows would follow them if they stayed.
    m_searchingItems.clear();
    SearchingListWidget->clear();
    SquareProgressEnd();
    SearchProgress->setValue(kStartValue);
}

void InitialView::ClearResultList() {
    for (QListWidgetItem *item : m_resultItems) {
        delete SearchSucceedListWidget->itemWidget(item);
        delete item;
    }
    m_resultItems.clear();
    SearchSucceedListWidget->clear();
    SetChangedStyleSheet(leftButton, kNoArrow);
    // Also removes the right arrow, since 0 is not above kRowsInView.
    SetFoundChannelCount(0);
}

void InitialView::SetRowGeometry(QListWidget *list, SearchListItem *row) const {
    const QWidget *viewport = list->viewport();
    // Multiplies before dividing, as 2 / 15 in whole numbers is 0. A viewport 1500 pixels wide
    // gives rows of 200.
    const int rowWidth = viewport->width() * kRowWidthNumerator / kRowWidthDenominator;
    row->setMaximumWidth(rowWidth);
    row->resize(rowWidth, viewport->height());
    row->logoLabel->setMinimumHeight(ScaledPixels(kLogoHeight, m_dScale));
}

QListWidgetItem *InitialView::InsertRow(QListWidget *list, SearchListItem *row) {
    SetRowGeometry(list, row);
    SetChangedStyleSheet(row, QStringLiteral("color: rgb(0, 0, 0);"));
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The name may come straight from the broadcast and is shown as it stands, not read as markup.
    row->logoLabel->setTextFormat(Qt::PlainText);
    auto *item = new QListWidgetItem();
    // New rows go in at the front, so the latest channel is leftmost. The member lists are
    // appended to and therefore run the other way round.
    list->insertItem(0, item);
    // The item does not take its size from the widget placed on it. Without the hint the list
    // would not reserve the row's width.
    item->setSizeHint(row->size());
    return item;
}

// Takes one search record; null is ignored. Each name gets two rows, one per list, because a
// widget can sit in one place only. That lets the live list be cleared while the result stays.
void InitialView::AddFoundChannels(const SearchProgressInfo_t *info) {
    if (info == nullptr) {
        return;
    }
    // The record has room for SEARCH_NAME_SLOTS names; its count is the
    // frequency's true count, which may be larger.
    const int names = std::min<int>(info->m_wTvCount, SEARCH_NAME_SLOTS);
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    for (int index = 0; index < names; ++index) {
        // One byte longer than a slot and filled with zeros, so a name that uses its whole slot
        // still ends in a null.
        char name[SEARCH_NAME_SLOT_BYTES + 1] = {};
        // The names lie in slots of equal size, so name number 2 starts at twice the slot size.
        std::memcpy(name, info->m_pbTvNames + index * SEARCH_NAME_SLOT_BYTES,
                    SEARCH_NAME_SLOT_BYTES);
        const QString logo = manager->GetChannelLogoName(name);
        auto *liveRow = new SearchListItem(SearchingListWidget);
        auto *resultRow = new SearchListItem(SearchSucceedListWidget);
        QListWidgetItem *liveItem = InsertRow(SearchingListWidget, liveRow);
        m_searchingItems.append(liveItem);
        QListWidgetItem *resultItem = InsertRow(SearchSucceedListWidget, resultRow);
        m_resultItems.append(resultItem);
        const QString path =
            NativePath(QStringLiteral("%1/ChannelLogo/%2").arg(m_strSkinPath, logo));
        // A default logo stands for none: the name is shown instead.
        QPixmap picture;
        // Loading is just the test that the logo can be read; the row gets its picture through the
        // style sheet. If the file is missing or damaged, the channel's name is shown.
        if (!path.contains(QLatin1String("DefaultLogo")) && picture.load(path)) {
            // A url() in a style sheet needs forward slashes, as a backslash is an escape sign
            // there. The replacement works on a copy because path is const.
            const QString sheet =
                QStringLiteral("QLabel{image: url(%1);}")
                    .arg(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/')));
            SetChangedStyleSheet(liveRow->logoLabel, sheet);
            SetChangedStyleSheet(resultRow->logoLabel, sheet);
        } else {
            const QString text = DvbStringToQString(name);
            liveRow->logoLabel->setText(text);
            resultRow->logoLabel->setText(text);
        }
        // From here the list owns the row, and itemWidget(), on which clearing and resizing
        // depend, can find it.
        SearchingListWidget->setItemWidget(liveItem, liveRow);
        SearchSucceedListWidget->setItemWidget(resultItem, resultRow);
    }
}

void InitialView::ResizeRows(QListWidget *list, const QList<QListWidgetItem *> &rows) {
    for (QListWidgetItem *item : rows) {
        auto *row = qobject_cast<SearchListItem *>(list->itemWidget(item));
        // An item without a row widget has nothing to measure and keeps its size hint.
        if (row == nullptr) {
            continue;
        }
        SetRowGeometry(list, row);
        row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        item->setSizeHint(row->size());
    }
}

// Both lists report to this slot, and the mode decides which one is on show. Rows of the hidden
// list are left alone.
void InitialView::ListWidgetResize() {
    if (m_nMode == kSearchSucceed) {
        ResizeRows(SearchSucceedListWidget, m_resultItems);
    } else if (m_nMode == kSearching) {
        ResizeRows(SearchingListWidget, m_searchingItems);
    }
}

void InitialView::on_rightButton_clicked() {
    QListWidget *list = SearchSucceedListWidget;
    const QWidget *viewport = list->viewport();
    // Probes the viewport's right edge for the row that is there, perhaps cut off.
    QListWidgetItem *probed = list->itemAt(viewport->width(), viewport->y());
    const int r = probed != nullptr ? list->row(probed) : -1;
    const int n = list->count();
    int target = -1;
    // Moves on by one row: with ten channels and row 7 at the edge, row 8 is brought into view. If
    // the last row is at the edge already, it is the target itself, so that it becomes fully
    // visible.
    if (r < n - 1) {
        target = r + 1;
    } else if (r == n - 1) {
        target = r;
    }
    if (QListWidgetItem *item = list->item(target)) {
        list->scrollToItem(item);
    }
    // The last row has been reached, so there is nothing further to the right. Moving left brings
    // this arrow back.
    if (target == n - 1) {
        SetChangedStyleSheet(rightButton, kNoArrow);
    }
    ShowArrow(leftButton, "arrow-left.png");
}

void InitialView::on_leftButton_clicked() {
    QListWidget *list = SearchSucceedListWidget;
    const QWidget *viewport = list->viewport();
    // The mirror image of the right arrow: finds the row at the left edge and goes one back. Row 0
    // is its own target, in case it is partly cut off.
    QListWidgetItem *probed = list->itemAt(viewport->x(), viewport->y());
    const int r = probed != nullptr ? list->row(probed) : -1;
    int target = -1;
    if (r > 0) {
        target = r - 1;
    } else if (r == 0) {
        target = 0;
    }
    // With no row at the edge the target stays -1, for which item() returns null, and the list
    // does not move.
    if (QListWidgetItem *item = list->item(target)) {
        list->scrollToItem(item);
    }
    if (target == 0) {
        SetChangedStyleSheet(leftButton, kNoArrow);
    }
    ShowArrow(rightButton, "arrow-right.png");
}

// Saving the found list and the ID box ------------------------------------

void InitialView::on_Search_SaveListButton_clicked() {
    // The box may still be on another page from the last save. It is placed before it is shown, so
    // it does not appear in its old position, and the flag then makes paintEvent keep it in place.
    m_pSaveChannelListView->SetPage(SaveChannelListView::kInputPage);
    PlaceSaveBox();
    m_pSaveChannelListView->show();
    m_bSaveBoxShown = true;
    HideLinkRows();
}

void InitialView::PlaceSaveBox() {
    const int h = Search_SaveListButton->height();
    // Size follows the button: a height of 60 gives a box of 600 by 140. Equal minimum and maximum
    // fix it there.
    const QSize size(h * 10, h * 7 / 3);
    m_pSaveChannelListView->setMaximumSize(size);
    m_pSaveChannelListView->setMinimumSize(size);
    m_pSaveChannelListView->move(Search_SaveListButton->pos());
}

void InitialView::HideSaveBox() {
    if (m_pSaveChannelListView != nullptr) {
        m_pSaveChannelListView->hide();
    }
    m_bSaveBoxShown = false;
}

void InitialView::SetClock(std::function<QDateTime()> clock) {
    // Replaces the source of the time that names new list folders; the constructor sets the system
    // clock.
    m_clock = std::move(clock);
}

// The folder of the list: the indexed one for a known name, else a new one
// below the channel-list folder named by the clock's date and time.
QString InitialView::SaveFolderFor(const QString &listName) const {
    const QString indexed = GetChnanelListDataBase()->Value(listName);
    if (!indexed.isEmpty()) {
        return indexed;
    }
    // The clock is read once, so date and time belong to the same moment even around midnight. A
    // time of 14:05:09.007 becomes "14_05_09_007"; the milliseconds keep quick saves under new
    // names apart.
    const QDateTime now = m_clock();
    return KvPlayerManager::GetInstance()->GetChannelListPath() +
           now.date().toString(QStringLiteral("yyyy_MM_dd")) + QLatin1Char('_') +
           now.time().toString(QStringLiteral("hh_mm_ss_zzz")) + QDir::separator();
}

// The receiver writes the list only into a folder that exists; the index,
// the current list and the last saved name change only once it has taken
// the command, so that they never name a folder without a list.
void InitialView::SaveChannelListSlot(QString listName) {
    // This exact spelling, separator included, is the key by which ChannelListSaveAnswered later
    // finds the save.
    const QString folder = NativePath(SaveFolderFor(listName));
    // Held in a variable so that the pointer passed to SEARCH_SendCmd stays valid for the whole
    // call.
    const QByteArray bytes = folder.toUtf8();
    if (!QDir().mkpath(folder)) {
        qWarning().noquote() << QStringLiteral("channel list not saved: cannot create ") + folder;
    } else if (SEARCH_SendCmd(SEARCH_CMD_SAVE_CHANNEL_LIST, bytes.constData(), bytes.size()) != 1) {
        qWarning().noquote() << QStringLiteral("channel list not saved: the search task did "
                                               "not take the command for ") +
                                    folder;
    } else {
        KvPlayerManager *manager = KvPlayerManager::GetInstance();
        ChnanelListDataBase *index = GetChnanelListDataBase();
        // Records what was there before: current list, the name's former folder and the last saved
        // name. It must be built ahead of the three changes below, or it would record the new
        // state and nothing could be taken back.
        PendingSave pending{listName, folder, manager->GetCurrentChannelList(),
                            index->Value(listName), m_strLastSavedName};
        m_strLastSavedName = listName;
        manager->SetCurrentChannelList(folder);
        index->Insert(listName, folder);
        // A failed write of the index is not handled here. It is noted in the entry and undoes the
        // save when the receiver's answer arrives.
        pending.indexWritten = manager->SaveChannelListNames();
        m_pendingSaves.append(pending);
        emit SaveChannelListSignale();
        return;
    }
    // Reached when the folder could not be made or the command was not taken. Nothing has been
    // changed yet, so the box just returns to its input page; the signal goes out as after a
    // successful start.
    m_pSaveChannelListView->SetPage(SaveChannelListView::kInputPage);
    emit SaveChannelListSignale();
}

// Settles the oldest pending save into this folder. Returns false only if that save had to be
// taken back; a folder with no pending save counts as settled.
bool InitialView::ChannelListSaveAnswered(const QString &folder, bool saved) {
    const auto pending =
        std::find_if(m_pendingSaves.begin(), m_pendingSaves.end(),
                     [&folder](const PendingSave &save) { return save.folder == folder; });
    if (pending == m_pendingSaves.end()) {
        return true;
    }
    // A copy, because the erase calls below would leave the iterator pointing at nothing while its
    // values are still needed.
    const PendingSave save = *pending;
    // Both halves must have worked, the list's own file and the index. Just this one entry is
    // dropped, so a later save into the same folder still waits for its own answer.
    if (saved && save.indexWritten) {
        m_pendingSaves.erase(pending);
        return true;
    }
    // Later saves into the same folder took their "before" from this one:
    // the list goes back to what was there before the first.
    m_pendingSaves.erase(
        std::remove_if(m_pendingSaves.begin(), m_pendingSaves.end(),
                       [&folder](const PendingSave &other) { return other.folder == folder; }),
        m_pendingSaves.end());
    qWarning().noquote() << QStringLiteral("channel list \"%1\" not saved in %2; %3")
                                .arg(save.name, folder,
                                     saved ? QStringLiteral("the index file could not be written")
                                           : QStringLiteral("its file could not be written"));
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    // Each value is put back only if it still belongs to this save. If another list has become
    // current in the meantime, that choice stands.
    if (manager->GetCurrentChannelList() == folder) {
        manager->SetCurrentChannelList(save.previousCurrent);
    }
    ChnanelListDataBase *index = GetChnanelListDataBase();
    if (index->Value(save.name) == folder) {
        // An empty former folder means the name was new, so its entry goes; otherwise the name
        // points to its old folder again. The index is then written once more to match.
        if (save.previousFolderOfName.isEmpty()) {
            index->Remove(save.name);
        } else {
            index->Insert(save.name, save.previousFolderOfName);
        }
        manager->SaveChannelListNames();
    }
    if (m_strLastSavedName == save.name) {
        m_strLastSavedName = save.previousLastSavedName;
    }
    m_pSaveChannelListView->SetPage(SaveChannelListView::kInputPage);
    return false;
}

void InitialView::on_SearchStartButton_clicked() {
    // The list is always saved on leaving this page: under the last saved name, which reuses that
    // name's folder, or under a fixed first-scan name if none was given.
    const QString name =
        m_strLastSavedName.isEmpty() ? Layer::kFirstScanListName : m_strLastSavedName;
    SaveChannelListSlot(name);
    emit GetStartSignal();
}

void InitialView::SetTavelloId(const QString &key) {
    // Groups the ID for reading: "12345678901" becomes "123 456 789 01". mid() returns less or
    // nothing past the end, so a short key is harmless. Passing all parts to one arg() call keeps
    // a "%1" inside the key from being replaced.
    TavelloIdVa->setText(QStringLiteral("%1 %2 %3 %4")
                             .arg(key.mid(0, 3), key.mid(3, 3), key.mid(6, 3), key.mid(9, 2)));
}

void InitialView::SetSoftwareVersion(const QString &version) {
    softVersionVa->setText(version);
}

void InitialView::SetFirmwareVersion(const QString &version) {
    FirVersionVa->setText(version + QStringLiteral("      "));
}
