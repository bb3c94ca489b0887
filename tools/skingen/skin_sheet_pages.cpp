/*
 * Builds the pages of the picture sheet as widgets that the caller shows and grabs.
 * LoadSheetEntries reads the files into entries with at least one frame each; PicturePages flows
 * those entries into rows and pages, and PicturePage paints the cells it was given. PictureArea
 * and DrawPictures have to agree: one reserves the space that the other fills. The cells point
 * into the caller's entries, so that vector must stay alive and unchanged as long as the pages are
 * in use. WidgetPage is separate and shows stock widgets under the application's current style
 * sheet.
 */
#include "skin_sheet_pages.h"

#include "skin_colours.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>

namespace tavello::skingen {

namespace {

constexpr int kMargin = 20;
// kGap separates cells, across and down; kFrameGap separates the pictures inside one cell.
constexpr int kGap = 22;
constexpr int kFrameGap = 4;
// Gives the caption room below a narrow picture; without it a long file name would wrap into a
// tall, thin column.
constexpr int kMinCellWidth = 190;
constexpr int kMagnify = 3;
constexpr int kSmallPicture = 40;

QFont CaptionFont() {
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(13);
    return font;
}

bool IsSmall(const QImage &image) {
    // Both sides must be within the limit, which is itself included: 40 x 40 is small, 20 x 41 is
    // not.
    return image.width() <= kSmallPicture && image.height() <= kSmallPicture;
}

// A shadow strip is black on transparent: on the navy backdrop it can hardly
// be seen, so the sheet also shows it widened over a light sample.
bool IsShadow(const SheetEntry &entry) {
    // The name is the path below the loaded folder, so "shadow" in a subfolder's name counts too.
    // The comparison is case-sensitive.
    return entry.name.contains(QLatin1String("shadow"));
}

// Where the frames of an entry go and how wide the entry's cell is.
QSize PictureArea(const SheetEntry &entry, int maxWidth) {
    // Needs at least one frame, which LoadSheetEntries ensures by dropping files it cannot read.
    const QImage &first = entry.frames.front();
    if (entry.frames.size() > 1) {
        // n frames need n widths and n - 1 gaps, so adding one gap to the available width allows a
        // plain division. With 1000 available and frames 96 wide, 1004 / 100 gives 10 per row. The
        // lower limit of 1 serves frames wider than the row and keeps the division for rows from
        // dividing by zero.
        const int perRow = std::max(1, (maxWidth + kFrameGap) / (first.width() + kFrameGap));
        const int count = static_cast<int>(entry.frames.size());
        const int columns = std::min(perRow, count);
        // Rounds up, so that a partly filled last row counts: 25 frames at 10 per row give 34 / 10
        // = 3 rows.
        const int rows = (count + perRow - 1) / perRow;
        return {columns * (first.width() + kFrameGap) - kFrameGap,
                rows * (first.height() + kFrameGap) - kFrameGap};
    }
    if (IsSmall(first)) {
        // The picture at its own size, a gap and the magnified copy next to it: 16 x 16 takes 16 *
        // 4 + 4 = 68 by 48.
        return {first.width() * (1 + kMagnify) + kFrameGap, first.height() * kMagnify};
    }
    if (IsShadow(entry)) {
        return {first.width() * (1 + kMagnify) + kFrameGap, first.height()};
    }
    return first.size();
}

QTextDocument *Caption(const QString &text, int width, QObject *parent) {
    auto *document = new QTextDocument(parent);
    document->setDefaultFont(CaptionFont());
    QTextOption option;
    // Names are paths that may have no space to break at, so a break inside a word is allowed as
    // well.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document->setDefaultTextOption(option);
    document->setPlainText(text);
    document->setTextWidth(width);
    // Drops the document's default margin, so that the text starts at the picture's left edge and
    // the height used for the layout is that of the text alone.
    document->setDocumentMargin(0);
    return document;
}

// One page of pictures laid out in rows; it paints itself.
class PicturePage : public QWidget {
public:
    struct Cell {
        // Not owned: points into the vector passed to PicturePages. The caption, in contrast,
        // belongs to the page as its QObject parent.
        const SheetEntry *entry;
        QRect picture;
        QPoint captionAt;
        QTextDocument *caption;
    };

    explicit PicturePage(const QString &title) : m_title(title) { setFixedSize(kSheetPageSize); }

    std::vector<Cell> cells;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.fillRect(rect(), kNavyDeep);
        QFont titleFont = CaptionFont();
        titleFont.setPixelSize(18);
        titleFont.setBold(true);
        painter.setFont(titleFont);
        painter.setPen(kText);
        painter.drawText(QRect(kMargin, 8, width() - 2 * kMargin, 30),
                         Qt::AlignLeft | Qt::AlignVCenter, m_title);
        for (const Cell &cell : cells) {
            DrawPictures(painter, cell);
            painter.save();
            // The layout draws from its own origin, so the painter is moved to the caption; save()
            // and restore() keep the shift from adding up over the cells.
            painter.translate(cell.captionAt);
            QAbstractTextDocumentLayout::PaintContext context;
            // The document sets no colour of its own; its text takes this one from the paint
            // context.
            context.palette.setColor(QPalette::Text, kText);
            cell.caption->documentLayout()->draw(&painter, context);
            painter.restore();
        }
    }

private:
    static void DrawPictures(QPainter &painter, const Cell &cell) {
        const auto &frames = cell.entry->frames;
        const QImage &first = frames.front();
        if (frames.size() > 1) {
            int x = cell.picture.left();
            int y = cell.picture.top();
            painter.setPen(QColor(255, 255, 255, 40));
            for (const QImage &frame : frames) {
                // Breaks the row where PictureArea did. QRect::right() is left + width - 1, hence
                // the + 1. With the cell at x 20 and an area 996 wide the limit is 1016: the tenth
                // frame of 96 starts at 920 and just fits, the eleventh at 1020 goes to the next
                // row.
                if (x + first.width() > cell.picture.right() + 1) {
                    x = cell.picture.left();
                    y += first.height() + kFrameGap;
                }
                painter.drawImage(x, y, frame);
                // A one-pixel outline is drawn one pixel wider and higher than its rectangle, so
                // the rectangle is reduced to keep the line on the frame.
                painter.drawRect(QRect(x, y, first.width(), first.height()).adjusted(0, 0, -1, -1));
                x += first.width() + kFrameGap;
            }
            return;
        }
        painter.drawImage(cell.picture.topLeft(), first);
        if (IsShadow(*cell.entry)) {
            const QRect widened(cell.picture.left() + first.width() + kFrameGap, cell.picture.top(),
                                first.width() * kMagnify, first.height());
            // A light ground in kTrack makes the black strip visible; the strip is stretched in
            // width but keeps its height.
            painter.fillRect(widened, kTrack);
            painter.drawImage(widened, first);
        }
        if (IsSmall(first)) {
            const QRect magnified(cell.picture.left() + first.width() + kFrameGap,
                                  cell.picture.top(), first.width() * kMagnify,
                                  first.height() * kMagnify);
            // Smooth scaling is not switched on, so single pixels show as sharp blocks.
            painter.drawImage(magnified, first);
        }
    }

    QString m_title;
};

QLabel *Note(const QString &text) {
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("SheetNote"));
    return label;
}

} // namespace

std::vector<SheetEntry> LoadSheetEntries(const QString &applicationFolder, const QString &folder) {
    const QString root =
        applicationFolder + QStringLiteral("/Resources/skin/") + folder + QLatin1Char('/');
    QStringList paths;
    QDirIterator files(root, {QStringLiteral("*.png"), QStringLiteral("*.gif")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        paths << files.next();
    }
    // The directory iterator promises no order; sorting keeps the pages the same from run to run.
    paths.sort(Qt::CaseInsensitive);
    std::vector<SheetEntry> entries;
    for (const QString &path : paths) {
        SheetEntry entry{path.mid(root.size()), {}};
        QImageReader reader(path);
        // Each read() gives the next frame, and a null image ends the loop at the last frame or at
        // an error. For formats without animation one read is enough.
        for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
            entry.frames.push_back(frame);
            if (!reader.supportsAnimation()) {
                break;
            }
        }
        // An unreadable file is left out silently. This keeps the rule that an entry has a first
        // frame, on which the layout and the painting rely.
        if (entry.frames.empty()) {
            continue;
        }
        if (entry.frames.size() > 1) {
            entry.name += QStringLiteral(" (%1 frames)").arg(entry.frames.size());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::vector<std::unique_ptr<QWidget>> PicturePages(const std::vector<SheetEntry> &entries,
                                                   const QString &title) {
    std::vector<std::unique_ptr<QWidget>> pages;
    const int usableWidth = kSheetPageSize.width() - 2 * kMargin;
    // Leaves room for the title, whose box ends at y 38.
    const int top = 48;
    PicturePage *page = nullptr;
    int x = kMargin;
    int y = top;
    int rowHeight = 0;
    for (const SheetEntry &entry : entries) {
        const QSize area = PictureArea(entry, usableWidth);
        const int cellWidth = std::max(area.width(), kMinCellWidth);
        // The first page is made with the first entry, so an empty list gives no pages at all.
        if (page == nullptr) {
            pages.push_back(std::make_unique<PicturePage>(title));
            page = static_cast<PicturePage *>(pages.back().get());
        }
        // The caption is laid out before its place is known, since its height decides whether the
        // cell fits. It gets the current page as parent and moves to the new one if a page break
        // follows.
        QTextDocument *caption = Caption(entry.name, cellWidth, page);
        const int cellHeight = area.height() + 6 + static_cast<int>(caption->size().height());
        // The row break has to come before the page break, because it moves y, which the page
        // check then uses.
        if (x + cellWidth > kMargin + usableWidth) {
            x = kMargin;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        // The check covers the cell with its caption, so a cell that would pass the bottom margin
        // opens the next page and starts at its top left.
        if (y + cellHeight > kSheetPageSize.height() - kMargin) {
            pages.push_back(std::make_unique<PicturePage>(title));
            page = static_cast<PicturePage *>(pages.back().get());
            caption->setParent(page);
            x = kMargin;
            y = top;
            rowHeight = 0;
        }
        page->cells.push_back(
            {&entry, QRect(QPoint(x, y), area), QPoint(x, y + area.height() + 6), caption});
        x += cellWidth + kGap;
        // The tallest cell so far sets the row's height, so the next row starts below the longest
        // caption or picture.
        rowHeight = std::max(rowHeight, cellHeight);
    }
    return pages;
}

std::unique_ptr<QWidget> WidgetPage() {
    auto page = std::make_unique<QWidget>();
    page->setObjectName(QStringLiteral("SheetWidgetPage"));
    page->setFixedSize(kSheetPageSize);
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, kNavyDeep);
    page->setPalette(palette);

    // The layout belongs to the page and makes each widget added to it a child of the page, which
    // is why the widgets below can be created without a parent.
    auto *grid = new QGridLayout(page.get());
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(14);
    int row = 0;
    auto add = [&grid, &row](const QString &what, QWidget *a, QWidget *b = nullptr,
                             QWidget *c = nullptr) {
        grid->addWidget(Note(what), row, 0);
        int column = 1;
        for (QWidget *widget : {a, b, c}) {
            if (widget != nullptr) {
                grid->addWidget(widget, row, column);
            }
            // Counts on for an empty place too, so that a widget keeps its column when one before
            // it is missing.
            ++column;
        }
        ++row;
    };

    add(QStringLiteral("QLabel"), new QLabel(QStringLiteral("Welcome to Tavello TV")),
        new QLabel(QStringLiteral("Äöü ß – umlauts and dashes")));

    auto *checked = new QPushButton(QStringLiteral("Checked"));
    // Has to come before setChecked(), which does nothing on a button that is not checkable.
    checked->setCheckable(true);
    checked->setChecked(true);
    auto *disabled = new QPushButton(QStringLiteral("Disabled"));
    disabled->setEnabled(false);
    add(QStringLiteral("QPushButton"), new QPushButton(QStringLiteral("Channel search")), checked,
        disabled);

    auto *edit = new QLineEdit(QStringLiteral("Tagesschau"));
    auto *placeholder = new QLineEdit;
    placeholder->setPlaceholderText(QStringLiteral("Channel name, genre, tv show ..."));
    add(QStringLiteral("QLineEdit"), edit, placeholder);

    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("474MHZ"), QStringLiteral("482MHZ")});
    auto *editableCombo = new QComboBox;
    editableCombo->setEditable(true);
    editableCombo->addItems({QStringLiteral("21"), QStringLiteral("22")});
    add(QStringLiteral("QComboBox"), combo, editableCombo);

    auto *on = new QRadioButton(QStringLiteral("Deutsch"));
    on->setChecked(true);
    add(QStringLiteral("QRadioButton"), on, new QRadioButton(QStringLiteral("English")));

    auto *progress = new QProgressBar;
    progress->setValue(40);
    progress->setTextVisible(false);
    auto *fullProgress = new QProgressBar;
    fullProgress->setValue(100);
    add(QStringLiteral("QProgressBar"), progress, fullProgress);

    auto *slider = new QSlider(Qt::Horizontal);
    slider->setValue(60);
    auto *vertical = new QSlider(Qt::Vertical);
    vertical->setValue(30);
    vertical->setFixedHeight(90);
    add(QStringLiteral("QSlider"), slider, vertical,
        Note(QStringLiteral("(vertical: the volume control draws its own)")));

    auto *horizontalBar = new QScrollBar(Qt::Horizontal);
    horizontalBar->setRange(0, 100);
    horizontalBar->setValue(30);
    auto *verticalBar = new QScrollBar(Qt::Vertical);
    verticalBar->setRange(0, 100);
    verticalBar->setValue(70);
    verticalBar->setFixedHeight(90);
    add(QStringLiteral("QScrollBar"), horizontalBar, verticalBar);

    auto *list = new QListWidget;
    list->addItems({QStringLiteral("Das Erste HD"), QStringLiteral("ZDF HD"),
                    QStringLiteral("3sat HD"), QStringLiteral("arte HD"),
                    QStringLiteral("KiKA HD")});
    list->setCurrentRow(1);
    list->setFixedHeight(200);
    add(QStringLiteral("QListWidget"), list);

    // A tool tip lives in a window of its own; the page shows a picture of it.
    auto *tip = new QLabel;
    tip->setObjectName(QStringLiteral("SheetToolTipPicture"));
    QToolTip::showText(QPoint(0, 0), QStringLiteral("previous page"));
    // Qt's tool tip class is private, so its window is found by class name among the top-level
    // windows. If none is found, the label stays empty.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->inherits("QTipLabel")) {
            // Fits the window to its text before it is grabbed. The pixmap is a copy, so it
            // survives hideText().
            window->adjustSize();
            tip->setPixmap(window->grab());
        }
    }
    QToolTip::hideText();
    add(QStringLiteral("QToolTip"), tip);

    // row now stands one past the last row used, and column 4 lies right of the three widget
    // columns; both take up the spare space, so that the widgets stay together at the top left.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(4, 1);
    return page;
}

} // namespace tavello::skingen
