/*
 * Runs a frameless overlay of status pages for a missing stick, no signal, the loading of a
 * channel list and a software update. SetMode stores the wanted page and blanks all pages; a
 * worker then leads to handleResults, which shows the page of the mode stored by that time and
 * styles it. Font sizes and paddings are set for the current mode's page alone, so they are
 * applied again after a page switch, a new scale factor and a show event. User choices leave as
 * signals, while progress and scale come in through setters.
 */
#include "layer.h"

#include "centring_pads.h"
#include "help_link_text.h"
#include "help_row.h"
#include "load_channel_list_view.h"
#include "page_contents.h"
#include "page_switch_worker.h"
#include "scaled_style.h"
#include "service_hosts.h"

#include "channel_list_index.h"

#include <QMap>
#include <QMouseEvent>
#include <QTimer>

#include <initializer_list>

namespace {

// Design pixel sizes of a 1920 x 1080 picture.
constexpr int kHeadFont = 50;
constexpr int kSubFont = 24;
constexpr int kOptionFont = 18;
constexpr int kHelpFont = 20;
constexpr int kPaddingHeight = 14;
constexpr int kPaddingWidth = 22;

// The range of the update bar and the values it takes as they come.
constexpr int kProgressStart = 10;
// Values from 10 to 189 move the bar, and 200 fills it. SetUpdateProgress ignores 190 to 199 and
// anything above 200.
constexpr int kProgressRising = 190;
constexpr int kProgressFull = 200;

// setStyleSheet replaces a widget's whole sheet, so the string passed here must hold every rule
// the widget needs.
void SetSheets(std::initializer_list<QWidget *> widgets, const QString &sheet) {
    for (QWidget *widget : widgets) {
        widget->setStyleSheet(sheet);
    }
}

} // namespace

// Index key that the chooser leaves out. It is not counted either, so an index with this entry
// alone opens no chooser.
const QString Layer::kFirstScanListName = QStringLiteral("62EE7954-1EF0-4D97-9E37-2704E3C12DAA");

// The order matters: setupUi creates the widgets that the help rows are looked up from, and both
// RetranslateTexts and ConnectSignals use the rows or the chooser, which InitChildren creates.
Layer::Layer(QWidget *parent) : QWidget(parent) {
    setupUi(this);
    // The suffixes must stay in the order of the kHelpRow indexes, because the click handlers and
    // ApplyScaledStyles pick a row by index.
    const char *const suffixes[kHelpRows] = {"_6", "_7", "_9", "_10"};
    for (int index = 0; index < kHelpRows; ++index) {
        m_helpRows[index] = FindHelpRow(this, QLatin1String(suffixes[index]));
    }
    SetHomePageLinks();
    InitWindow();
    InitChildren();
    RetranslateTexts();
    ConnectSignals();
}

// Qt::Dialog makes the layer a window of its own even when it has a parent. With the translucent
// background, whatever lies behind shows wherever no child widget draws.
void Layer::InitWindow() {
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void Layer::InitChildren() {
    // The chooser is a child of the no-signal page, so its position is in that page's coordinates
    // and Qt deletes it together with the page.
    m_pLoadChannelListView = new LoadChannelListView(noTVSignalPage);
    m_pLoadChannelListView->hide();
    HideHelpLinks();
}

// The home-page links carry the web host chosen when the program was built,
// so the form cannot hold them; they are set once, like the form's texts.
void Layer::SetHomePageLinks() {
    const QString text = HomePageLinkText();
    for (QLabel *link :
         {Tavello_TV_Link_6, Tavello_TV_Link_7, Tavello_TV_Link_9, Tavello_TV_Link_10}) {
        link->setText(text);
    }
}

// The click handlers named on_..._clicked are missing here because setupUi connects them by name.
// Renaming a button in the form without its handler would cut that connection.
void Layer::ConnectSignals() {
    connect(m_pLoadChannelListView, &LoadChannelListView::ItemClickedSignal, this,
            &Layer::ChannelListItemClicked);
    connect(updateProgress, &ZProgressBar::RadiusChange, this, &Layer::ProgressBarRadius);
}

void Layer::RetranslateTexts() {
    noSignalHead->setText(tr("Sorry, currently no TV-Signal available."));
    noSignalSub->setText(
        tr("In order to view TV programmes again, you have the following options:"));
    noSignalLeftSub2->setText(tr("Check the connection and position"));
    noSignalLeftSub3->setText(tr("of your antenna and perform a"));
    ChannelsearchButton->setText(tr("Channel search      "));
    noSignalRightSub2->setText(tr("In case of a relocation"));
    ChangelistButton->setText(tr("Change channel list      "));
    // The link's visible text is translated, so the link is built anew with each language, unlike
    // the home-page links, which are set once.
    const QString account = HelpLinkText(ServiceAccountPageUrl(), tr("customer account"));
    for (const HelpRow &row : m_helpRows) {
        row.textButton->setText(tr("Require assistance?"));
        row.labels[0]->setText(tr("Find additional information on our website"));
        row.labels[2]->setText(tr("and in your"));
        row.labels[3]->setText(account);
    }
    OKHead->setText(tr("It worked out!"));
    updateOKHead->setText(tr("It worked out!"));
    OKSub->setText(tr("Your channel list has been loaded successfully. Please enjoy Tavello TV."));
    noStickHead->setText(tr("Oops, no TV-Stick recognized!"));
    noStickSub->setText(tr("Please connect your TV-Stick to a free USB-Port."));
    loadingHead->setText(tr("We are currently loading another channel list..."));
    loadingSub->setText(tr("Please be patient, while we are loading your channel list"));
    updatingHead->setText(tr("We are currently improving \nyour TV experience!"));
    updatingSub->setText(
        tr("We are updating your player software. This process usually doesn't take long."));
    updateOKSub->setText(tr("The software update was successful. Please enjoy Tavello TV."));
    updateFailHead->setText(tr("Unfortunately, it didn't work!"));
    updateFailSub->setText(tr("The software update was unsuccessful. \nPlease check your internet "
                              "connection and try again."));
    updateButton->setText(tr("Update      "));
    m_pLoadChannelListView->RetranslateTexts();
}

// The mode is stored before the worker starts because handleResults reads m_nMode and gets no
// argument. If kUpdating is followed by kUpdateOk before the first result arrives, both results
// show the kUpdateOk page.
void Layer::SetMode(int mode) {
    m_nMode = mode;
    for (int index = 0; index < LayerStackedWidget->count(); ++index) {
        HidePageContents(LayerStackedWidget->widget(index));
    }
    StartPageSwitchWorker<WorkerThread>(this, &Layer::handleResults);
}

int Layer::GetMode() const {
    return m_nMode;
}

// An unknown mode has no page: the stacked widget keeps its current page, whose contents SetMode
// has already hidden.
void Layer::handleResults() {
    QWidget *page = PageOfMode(m_nMode);
    if (page != nullptr) {
        ShowPageChildren(page);
        LayerStackedWidget->setCurrentWidget(page);
        // Showing the page's contents can bring back a button that HideUpdateButton hid earlier,
        // so the remembered flag is applied after it.
        if (page == updateFailPage && m_bUpdateButtonHidden) {
            updateButton->hide();
        }
    }
    ApplyScaledStyles(m_dScale);
}

QWidget *Layer::PageOfMode(int mode) const {
    switch (mode) {
    case kNoStick:
        return noStickPage;
    case kNoSignal:
        return noTVSignalPage;
    case kLoadingList:
        return loadingListPage;
    case kListLoaded:
        return loadOKPage;
    case kUpdating:
        return updatingPage;
    case kUpdateOk:
        return updateOKPage;
    case kUpdateFail:
        return updateFailPage;
    default:
        return nullptr;
    }
}

// The hiding has to come last, since the help links and the chooser lie on the pages and must
// start closed after each switch.
void Layer::ShowPageChildren(QWidget *page) {
    ShowPageContents(page);
    HideHelpLinks();
    HideChannelListChooser();
}

void Layer::HideHelpLinks() {
    for (const HelpRow &row : m_helpRows) {
        HideLinkRow(row);
    }
}

void Layer::ShowHelpLinks(const HelpRow &row) {
    ShowLinkRow(row);
    HideChannelListChooser();
}

void Layer::HideChannelListChooser() {
    m_pLoadChannelListView->hide();
}

// Between 10 and 189 the bar only moves forward: at 60, a late 45 changes nothing and 61 is taken.
// A value below 10 squares the right end but leaves the bar where it stands; ResetUpdateProgress
// is what moves it back.
void Layer::SetUpdateProgress(int value) {
    if (value < kProgressStart) {
        SquareProgressEnd();
    } else if (value < kProgressRising) {
        if (value > updateProgress->value()) {
            updateProgress->setValue(value);
        }
    } else if (value == kProgressFull) {
        // The right end is rounded only when the bar is full, with the radius last reported
        // through RadiusChange.
        updateProgress->setStyleSheet(
            QStringLiteral("ZProgressBar#updateProgress::chunk{border-top-right-radius: "
                           "%1px;border-bottom-right-radius: %1px;}")
                .arg(m_nRadius));
        updateProgress->setValue(kProgressFull);
    }
}

// A second update needs this reset, because SetUpdateProgress does not lower the bar: after a stop
// at 120, new values up to 120 would have no effect.
void Layer::ResetUpdateProgress() {
    SquareProgressEnd();
    updateProgress->setValue(kProgressStart);
}

void Layer::SquareProgressEnd() {
    updateProgress->setStyleSheet(
        QStringLiteral("ZProgressBar#updateProgress::chunk{border-top-right-radius: "
                       "0px;border-bottom-right-radius: 0px;}"));
}

// The radius is kept as well as applied, since SetUpdateProgress needs it again when the bar
// reaches 200.
void Layer::ProgressBarRadius(int nValue) {
    m_nRadius = nValue;
    ApplyProgressBarRadius();
}

void Layer::ApplyProgressBarRadius() {
    updateProgress->setStyleSheet(
        QStringLiteral("ZProgressBar#updateProgress{border-radius: %1px;}"
                       "ZProgressBar#updateProgress::chunk{border-top-left-radius: "
                       "%1px;border-bottom-left-radius: %1px;}")
            .arg(m_nRadius));
}

void Layer::ShowUpdateButton() {
    m_bUpdateButtonHidden = false;
    updateButton->show();
}

// The flag outlives page switches, so the button stays hidden on the failure page until
// ShowUpdateButton is called.
void Layer::HideUpdateButton() {
    m_bUpdateButtonHidden = true;
    updateButton->hide();
}

void Layer::SetScaleFactor(double scale) {
    m_dScale = scale;
    ApplyScaledStyles(scale);
}

QString Layer::FontSizeStyle(int pixels) const {
    return ScaledFontSizeStyle(pixels, m_dScale);
}

QString Layer::PaddingStyle() const {
    return ScaledPaddingStyle(kPaddingHeight, kPaddingWidth, m_dScale);
}

// Font size and padding are joined into one sheet, as setting them one after the other would leave
// only the second.
QString Layer::ButtonStyle() const {
    return FontSizeStyle(kSubFont) + PaddingStyle();
}

void Layer::ApplyScaledStyles(double scale) {
    // Must be stored before the sheets are built: FontSizeStyle and PaddingStyle read m_dScale,
    // not the parameter.
    m_dScale = scale;
    const QString head = FontSizeStyle(kHeadFont);
    const QString sub = FontSizeStyle(kSubFont);
    const QString help = FontSizeStyle(kHelpFont);
    // Pages of other modes keep their old sizes until handleResults runs this again for them.
    switch (m_nMode) {
    case kNoStick:
        noStickHead->setStyleSheet(head);
        noStickSub->setStyleSheet(sub);
        SetHelpRowStyleSheet(m_helpRows[kHelpRow7], help);
        break;
    case kNoSignal:
        noSignalHead->setStyleSheet(head);
        noSignalSub->setStyleSheet(sub);
        SetSheets({ChannelsearchButton, ChangelistButton}, ButtonStyle());
        SetSheets({noSignalLeftSub2, noSignalRightSub2, noSignalLeftSub3, noSignalRightSub3},
                  FontSizeStyle(kOptionFont));
        SetHelpRowStyleSheet(m_helpRows[kHelpRow6], help);
        break;
    case kLoadingList:
        loadingHead->setStyleSheet(head);
        SetSheets({loadingSub, listName}, sub);
        SetHelpRowStyleSheet(m_helpRows[kHelpRow9], help);
        break;
    case kListLoaded:
        OKHead->setStyleSheet(head);
        OKSub->setStyleSheet(sub);
        break;
    case kUpdating:
        updatingHead->setStyleSheet(head);
        updatingSub->setStyleSheet(sub);
        break;
    case kUpdateOk:
        updateOKHead->setStyleSheet(head);
        updateOKSub->setStyleSheet(sub);
        break;
    case kUpdateFail:
        updateFailHead->setStyleSheet(head);
        updateFailSub->setStyleSheet(sub);
        updateButton->setStyleSheet(ButtonStyle());
        SetHelpRowStyleSheet(m_helpRows[kHelpRow10], help);
        break;
    default:
        break;
    }
    // The chooser gets the scale in every mode, even one without a page.
    m_pLoadChannelListView->SetScaleFactor(scale);
}

// Rebuilds the chooser from the index on each click, in the key order of the QMap. With nothing to
// offer it returns before the chooser is shown. The count must be complete before
// PlaceChannelListChooser, which derives the height from it.
void Layer::on_ChangelistButton_clicked() {
    m_nListCount = 0;
    m_pLoadChannelListView->ClearChannelLists();
    const QMap<QString, QString> lists = GetChnanelListDataBase()->GetMap();
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        if (it.key() != kFirstScanListName) {
            m_pLoadChannelListView->AddChannelList(it.key());
            ++m_nListCount;
        }
    }
    if (m_nListCount == 0) {
        return;
    }
    PlaceChannelListChooser();
    m_pLoadChannelListView->show();
    HideHelpLinks();
}

// Up to two lists: the header over the Change-list button and the rows
// below it; up to six: two rows shown, the others by the wheel; seven or
// more: 7.5 button heights, starting 4.5 heights above the button.
void Layer::PlaceChannelListChooser() {
    const int h = ChangelistButton->height();
    // mapTo needs an ancestor of the button, and the result fits move() because this same page is
    // the chooser's parent.
    const QPoint p = ChangelistButton->mapTo(noTVSignalPage, QPoint(0, 0));
    m_pLoadChannelListView->setFixedWidth(ChangelistButton->width());
    m_pLoadChannelListView->ChannelListButton->setFixedHeight(h);
    m_pLoadChannelListView->SetItemHeight(h);
    if (m_nListCount <= 2) {
        // With a button 40 pixels high, two lists give 3 * 40 = 120 pixels: the header and two
        // rows.
        m_pLoadChannelListView->setFixedHeight((m_nListCount + 1) * h);
        m_pLoadChannelListView->move(p);
    } else if (m_nListCount <= 6) {
        m_pLoadChannelListView->setFixedHeight(3 * h);
        m_pLoadChannelListView->move(p);
    } else {
        // With a button 40 pixels high, the box is 300 pixels high and starts 180 above the
        // button's top. It ends 120 below that top, the same lower edge as the box of three
        // heights.
        m_pLoadChannelListView->setFixedHeight(static_cast<int>(h * 7.5));
        m_pLoadChannelListView->move(p.x(), static_cast<int>(p.y() - h * 4.5));
    }
}

// The page switch is deferred, so the delay gives the loading page time to appear before the
// signal goes out. The timer carries no name: LoadingChannelList reads it back from listName,
// which must keep it until then.
void Layer::ChannelListItemClicked(const QString &strName) {
    listName->SetText(strName);
    SetMode(kLoadingList);
    QTimer::singleShot(m_nLoadingDelay, this, &Layer::LoadingChannelList);
}

void Layer::LoadingChannelList() {
    emit LoadingChannelListSignal(listName->GetText());
}

// Applies from the next chosen list on; a timer already running keeps its delay.
void Layer::SetLoadingDelay(int milliseconds) {
    m_nLoadingDelay = milliseconds;
}

void Layer::on_ChannelsearchButton_clicked() {
    emit ChannelSearchSignal();
}

// Only reports the click and leaves the layer visible, whereas on_closeButton_2_clicked hides it
// directly.
void Layer::on_closeButton_clicked() {
    emit LoadSucceedCloseSignal();
}

void Layer::on_closeButton_2_clicked() {
    hide();
}

// The bar is reset before the page switch so that the last run's value does not show. The signal
// goes last, so progress reported straight from its handler is not wiped by the reset.
void Layer::on_updateButton_clicked() {
    ResetUpdateProgress();
    SetMode(kUpdating);
    emit UpdateSignal();
}

void Layer::on_helpTextButton_6_clicked() {
    ShowHelpLinks(m_helpRows[kHelpRow6]);
}

void Layer::on_helpTextButton_7_clicked() {
    ShowHelpLinks(m_helpRows[kHelpRow7]);
}

void Layer::on_helpTextButton_9_clicked() {
    ShowHelpLinks(m_helpRows[kHelpRow9]);
}

void Layer::on_helpTextButton_10_clicked() {
    ShowHelpLinks(m_helpRows[kHelpRow10]);
}

// Mouse releases that no child widget accepts end up here, so a click beside the controls closes
// the open help links and the chooser.
void Layer::mouseReleaseEvent(QMouseEvent *) {
    HideHelpLinks();
    HideChannelListChooser();
}

// Keeps the chooser's size and place in step with the Change-list button;
// the layer itself paints nothing.
void Layer::paintEvent(QPaintEvent *) {
    // Runs even while the chooser is hidden, using the list count of the last click on the button.
    PlaceChannelListChooser();
}

// Splits the space left around the content box evenly between opposite sides. Integer division
// drops an odd pixel: 121 spare pixels give a margin of 60.
void Layer::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    const QRect box = CalcVideoRect(BackWidget->rect());
    const int verticalMargin = (height() - box.height()) / 2;
    const int horizontalMargin = (width() - box.width()) / 2;
    SetCentringPads(horizontalLayout_4, verticalLayout_7, horizontalMargin, verticalMargin);
}

// Styles the current page again with the stored scale each time the layer is shown.
void Layer::showEvent(QShowEvent *) {
    ApplyScaledStyles(m_dScale);
}

// Only the size of the rectangle counts; its position is ignored.
QRect Layer::CalcVideoRect(const QRect &rect) {
    return CentredContentBox(rect.size());
}
