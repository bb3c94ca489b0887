/*
 * Runs the teletext window: its buttons and page field send page requests to the teletext calls of
 * the caption glue, and its transparency list sets how the viewport draws. Page bitmaps arrive
 * through DrawBitmapSlot, which makes sure the worker has a palette before passing them to the
 * viewport. Leaving stops teletext and clears the picture at once, but the exit signal follows
 * only after a delay. The page field is often set from code, which does not count as a finished
 * edit and so requests no page.
 */
#include "kv_teletext_view.h"

#include "kv_teletext_draw_pixmap.h"
#include "see_through_shape.h"
#include "settings.h"

#include "play/caption_glue.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>

namespace {

constexpr int kFirstPage = 100;
constexpr int kLastPage = 899;
constexpr int kFullAlpha = 255;
constexpr int kAlphaModeAll = 1;
constexpr int kAlphaModeBackground = 2;
// Rows of the transparency list, not alpha values.
constexpr int kOpaqueListIndex = 0;
constexpr int kClearListIndex = 4;

// The field read as a decimal number, 0 when it is none.
int FieldNumber(const QLineEdit *field) {
    // An empty field also gives 0, which the callers treat as below the first page.
    return field->text().toInt();
}

} // namespace

KvTeletextView::KvTeletextView(QWidget *parent) : QWidget(parent), m_exitTimer(new QTimer(this)) {
    // Creates the child widgets, so it has to come before any line that uses them.
    setupUi(this);
    m_paletteFetched = false;
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    TeleTextViewPort->SetAlphaMode(kAlphaModeBackground);
    pageEdit->setText(QString::number(kFirstPage));
    pageEdit->setMaxLength(3);
    allPage->setText(QStringLiteral("/899"));
    zoomBt->hide();
    TeleTextViewPort->installEventFilter(this);
    // Without compositing, the page's transparent background would hide the
    // picture: the window keeps the tool bar and the page's solid part.
    auto *shape = new SeeThroughShape(this, [this] {
        // SolidPart is in viewport coordinates and must be moved into the window's: with the
        // viewport at (0, 40), the region shifts down by 40.
        return QRegion(ToolWidget->geometry()) +
               TeleTextViewPort->SolidPart().translated(TeleTextViewPort->mapTo(this, QPoint()));
    });
    connect(TeleTextViewPort, &KvTeletextViewport::SolidPartChanged, shape,
            [shape] { shape->Update(); });
    // Move events then arrive without a button being held.
    setMouseTracking(true);
    m_exitTimer->setSingleShot(true);
    m_exitTimer->setInterval(kExitDelayMs);
    RetranslateTexts();

    connect(m_exitTimer, &QTimer::timeout, this, &KvTeletextView::ExitBtClickedSig);
    connect(TeletextBt, &QPushButton::clicked, this, &KvTeletextView::ExitActionSlot);
    connect(HomeBt, &QPushButton::clicked, this, &KvTeletextView::HomeBtClickedSlot);
    connect(prevBt, &QPushButton::clicked, this, &KvTeletextView::prevBtClickedSlot);
    connect(nextBt, &QPushButton::clicked, this, &KvTeletextView::nextBtClickedSlot);
    connect(backBt, &QPushButton::clicked, this, &KvTeletextView::backBtClickedSlot);
    connect(zoomBt, &QPushButton::clicked, this, &KvTeletextView::zoomBtClickedSlot);
    connect(pageEdit, &QLineEdit::editingFinished, this, &KvTeletextView::PageEdited);
    connect(pageEdit, &QLineEdit::textEdited, this, &KvTeletextView::PageEditting);
    // Unlike textEdited, textChanged also fires when code sets a different text, so the selection
    // is renewed after page buttons too.
    connect(pageEdit, &QLineEdit::textChanged, this, &KvTeletextView::PageChanaged);
    connect(AlphaComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int index) { AlphaComboBoxIndexChanage(AlphaComboBox->itemText(index)); });
}

KvTeletextView::~KvTeletextView() {
    // The field is a child and is destroyed only after this class's own part; a late signal from
    // it must not reach the slots here.
    pageEdit->disconnect(this);
}

void KvTeletextView::RetranslateTexts() {
    setWindowTitle(tr("KvTeletextView"));
    TeletextBt->setText(tr("Exit"));
    HomeBt->setToolTip(tr("home page"));
    prevBt->setToolTip(tr("previos page"));
    nextBt->setToolTip(tr("next page"));
    backBt->setToolTip(tr("last viewed page"));
    zoomBt->setText(tr("Zoom"));
}

void KvTeletextView::ResetPageEdit() {
    pageEdit->setText(QString::number(kFirstPage));
    // Needed even though PageChanaged selects as well, because setting the same text again emits
    // no textChanged.
    pageEdit->setSelection(0, 3);
}

void KvTeletextView::ClearViewPort() {
    TeleTextViewPort->ClearViewPort();
}

void KvTeletextView::SetController(KvController *controller) {
    TeleTextViewPort->Worker()->SetController(controller);
}

void KvTeletextView::SetExitDelay(int ms) {
    m_exitTimer->setInterval(ms);
}

// Page buttons.

void KvTeletextView::ShowCurrentPage() {
    pageEdit->setText(QString::number(ST_TeletextGetPage()));
}

void KvTeletextView::HomeBtClickedSlot() {
    ST_TeletextGoToIndexPage();
    ShowCurrentPage();
}

void KvTeletextView::prevBtClickedSlot() {
    // Read before the step, because the number shown decides whether the field stays at the limit:
    // at 100 it remains 100, while at 250 it takes the page the glue then reports.
    const int shown = FieldNumber(pageEdit);
    ST_TeletextDownPage();
    if (shown <= kFirstPage) {
        pageEdit->setText(QString::number(kFirstPage));
    } else {
        ShowCurrentPage();
    }
}

void KvTeletextView::nextBtClickedSlot() {
    const int shown = FieldNumber(pageEdit);
    ST_TeletextUpPage();
    // The upper limit works the same way: the step is requested, but a field at 899 stays there.
    if (shown >= kLastPage) {
        pageEdit->setText(QString::number(kLastPage));
    } else {
        ShowCurrentPage();
    }
}

void KvTeletextView::backBtClickedSlot() {
    ST_TeletextOriginalPage();
    ShowCurrentPage();
}

void KvTeletextView::zoomBtClickedSlot() {}

// Page field.

void KvTeletextView::PageEdited() {
    int page = FieldNumber(pageEdit);
    // The field is corrected before the request: 45 or an empty field becomes 100, and 950 becomes
    // 899.
    if (page < kFirstPage) {
        page = kFirstPage;
        pageEdit->setText(QString::number(page));
    } else if (page > kLastPage) {
        page = kLastPage;
        pageEdit->setText(QString::number(page));
    }
    ST_TeletextSetPage(static_cast<uint32_t>(page));
}

void KvTeletextView::PageEditting(const QString &) {}

void KvTeletextView::PageChanaged(const QString &text) {
    // With all three digits selected, the next key starts a new number: typing 5 after 234 leaves
    // just 5, which the length limit of 3 would otherwise refuse.
    if (text.size() >= 3) {
        pageEdit->setSelection(0, 3);
    }
}

// Transparency and display modes.

void KvTeletextView::AlphaComboBoxIndexChanage(const QString &text) {
    QString percent = text;
    if (percent.endsWith(QLatin1Char('%'))) {
        percent.chop(1);
    }
    const double v = percent.toDouble();
    // The list gives transparency, so it is subtracted from full alpha: "25%" gives 255 - 63.75,
    // cut to 191, and "100%" gives 0. Text that is not a number counts as 0 and gives 255.
    TeleTextViewPort->SetAlpha(static_cast<int>(kFullAlpha - v * kFullAlpha / 100));
}

void KvTeletextView::ApplyMode(int alpha, int alphaMode, int listIndex) {
    TeleTextViewPort->SetAlpha(alpha);
    TeleTextViewPort->SetAlphaMode(alphaMode);
    // A change of row runs AlphaComboBoxIndexChanage, which sets the alpha again from the row's
    // text. If the row is already current no signal comes, and the alpha set above stands.
    AlphaComboBox->setCurrentIndex(listIndex);
}

void KvTeletextView::FullScreenActionSlot() {
    ApplyMode(kFullAlpha, kAlphaModeAll, kOpaqueListIndex);
}

void KvTeletextView::TransparentActionSlot() {
    ApplyMode(0, kAlphaModeBackground, kClearListIndex);
}

void KvTeletextView::SubtitleActionSlot() {}

// Exit and bitmaps.

void KvTeletextView::ExitActionSlot() {
    ST_StopTeletext();
    TeleTextViewPort->ClearViewPort();
    // Makes the next bitmap fetch the palette again.
    m_paletteFetched = false;
    // Pressing exit again during the delay restarts it, so the signal still goes out once.
    m_exitTimer->start();
}

void KvTeletextView::DrawBitmapSlot(unsigned short x, unsigned short y, Bitmap_T *pBitmapFont) {
    // The palette is fetched with the first bitmap after a start or an exit and set before that
    // bitmap is passed on, so the page is not drawn with older colours.
    if (!m_paletteFetched) {
        CaptionPaletteEntry *palette = nullptr;
        uint8_t depth = 0;
        ST_GetPalette(&palette, &depth);
        TeleTextViewPort->Worker()->SetPalette(palette);
        m_paletteFetched = true;
    }
    TeleTextViewPort->SetBitmap(x, y, pBitmapFont);
}

// Events.

void KvTeletextView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Without settings the modes stay as they are, and only the page field is reset.
    if (QSettings *settings = Settings::settings()) {
        settings->beginGroup(QStringLiteral("TeleTextSetting"));
        const bool fullScreen = settings->value(QStringLiteral("FullScreenChecked")).toBool();
        const bool transparent = settings->value(QStringLiteral("TransParentChecked")).toBool();
        const bool subtitle = settings->value(QStringLiteral("SubtitleChecked")).toBool();
        // Closes the group again, since the settings object is not this view's own and later keys
        // would otherwise be looked up inside it.
        settings->endGroup();
        if (fullScreen) {
            FullScreenActionSlot();
        }
        // The stored choices are applied in turn, not exclusively: with both full screen and
        // transparent set, the transparent mode wins because it comes last.
        if (transparent) {
            TransparentActionSlot();
        }
        if (subtitle) {
            SubtitleActionSlot();
        }
    }
    // Resets the number shown without requesting page 100, as setText does not emit
    // editingFinished.
    pageEdit->setText(QString::number(kFirstPage));
}

void KvTeletextView::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
}

void KvTeletextView::closeEvent(QCloseEvent *event) {
    event->accept();
}

// The viewport's mouse events reach the view's own handlers too; none is
// consumed.
bool KvTeletextView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == TeleTextViewPort) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The handler is called directly with the unchanged event, so its position is still
            // relative to the viewport, not to this window.
            mousePressEvent(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseButtonDblClick:
            mouseDoubleClickEvent(static_cast<QMouseEvent *>(event));
            break;
        case QEvent::MouseMove:
            mouseMoveEvent(static_cast<QMouseEvent *>(event));
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
