#include "item_widget_list.h"

#include "list_rows.h"

#include <QAbstractItemDelegate>
#include <QEvent>
#include <QStyleOptionViewItem>

#include <utility>
#include <vector>

namespace {

// A row whose item widget is made later: it owns the maker until then, so
// a removed row takes its maker (and the maker's copies) with it.
class PendingRowItem : public QListWidgetItem {
public:
    // The item type that tells these rows from the list's plain items.
    static constexpr int kType = QListWidgetItem::UserType + 0x4c52;

    explicit PendingRowItem(std::unique_ptr<ItemWidgetList::RowMaker> maker)
        : QListWidgetItem(nullptr, kType), maker_(std::move(maker)) {}

    ItemWidgetList::RowMaker *Maker() const { return maker_.get(); }
    std::unique_ptr<ItemWidgetList::RowMaker> TakeMaker() { return std::move(maker_); }

private:
    std::unique_ptr<ItemWidgetList::RowMaker> maker_;
};

PendingRowItem *AsPending(QListWidgetItem *rowItem) {
    if (rowItem == nullptr || rowItem->type() != PendingRowItem::kType) {
        return nullptr;
    }
    auto *pending = static_cast<PendingRowItem *>(rowItem);
    return pending->Maker() != nullptr ? pending : nullptr;
}

// The part of a widget's rectangle inside every widget it lies in, up to
// its window, in its own coordinates.
QRect RectLeftByEnclosingWidgets(const QWidget *widget) {
    QRect left = widget->rect();
    QPoint offset;
    for (const QWidget *inner = widget; !inner->isWindow() && !left.isEmpty();) {
        const QWidget *outer = inner->parentWidget();
        if (outer == nullptr) {
            break;
        }
        offset += inner->pos();
        left &= outer->rect().translated(-offset);
        inner = outer;
    }
    return left;
}

} // namespace

ItemWidgetList::ItemWidgetList(QWidget *parent) : QListWidget(parent) {}

ItemWidgetList::RowBatch::RowBatch(ItemWidgetList *list) : list_(list) {
    ++list_->openBatches_;
}

ItemWidgetList::RowBatch::~RowBatch() {
    list_->EndRowBatch();
}

void ItemWidgetList::EndRowBatch() {
    if (--openBatches_ > 0 || !placingDue_) {
        return;
    }
    placingDue_ = false;
    // With a layout pending (a row went in or out) this lays the rows out,
    // which places the item widgets in turn; a list whose rows have no item
    // widget yet would not lay itself out for placing alone.
    const unsigned passesBefore = placingPasses_;
    executeDelayedItemsLayout();
    if (placingPasses_ == passesBefore) {
        updateEditorGeometries();
    }
}

void ItemWidgetList::updateEditorGeometries() {
    // Every pass places all item widgets from the whole layout: the last one
    // asked for stands for all those skipped before it.
    if (openBatches_ > 0) {
        placingDue_ = true;
        return;
    }
    ++placingPasses_;
    QListWidget::updateEditorGeometries();
    MakeRowsInView();
}

void ItemWidgetList::scrollContentsBy(int dx, int dy) {
    QListWidget::scrollContentsBy(dx, dy);
    MakeRowsInView();
}

void ItemWidgetList::resizeEvent(QResizeEvent *event) {
    QListWidget::resizeEvent(event);
    MakeRowsInView();
}

void ItemWidgetList::moveEvent(QMoveEvent *event) {
    QListWidget::moveEvent(event);
    MakeRowsInView();
}

void ItemWidgetList::showEvent(QShowEvent *event) {
    // A list laid out while hidden is not laid out again for being shown.
    QListWidget::showEvent(event);
    WatchEnclosingWidgets();
    MakeRowsInView();
}

bool ItemWidgetList::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Move || type == QEvent::Resize) && watched->isWidgetType() &&
        static_cast<QWidget *>(watched)->isAncestorOf(this)) {
        MakeRowsInView();
    }
    return QListWidget::eventFilter(watched, event);
}

void ItemWidgetList::WatchEnclosingWidgets() {
    for (const QPointer<QWidget> &widget : watched_) {
        if (widget != nullptr) {
            widget->removeEventFilter(this);
        }
    }
    watched_.clear();
    if (isWindow()) {
        return;
    }
    for (QWidget *outer = parentWidget(); outer != nullptr; outer = outer->parentWidget()) {
        outer->installEventFilter(this);
        watched_.emplace_back(outer);
        if (outer->isWindow()) {
            break;
        }
    }
}

void ItemWidgetList::AppendRowMadeInView(std::unique_ptr<RowMaker> maker) {
    if (rowSize_.isValid()) {
        auto *rowItem = new PendingRowItem(std::move(maker));
        rowItem->setSizeHint(rowSize_);
        addItem(rowItem);
        return;
    }
    QWidget *widget = maker->Create(this);
    if (widget == nullptr) {
        AppendRow(this, nullptr);
        return;
    }
    rowSize_ = widget->size();
    maker->Fill(widget);
    AppendRow(this, widget, rowSize_);
}

QWidget *ItemWidgetList::RowWidget(int row) {
    QListWidgetItem *rowItem = item(row);
    if (rowItem == nullptr) {
        return nullptr;
    }
    if (AsPending(rowItem) != nullptr) {
        MakeRow(rowItem, visualItemRect(rowItem));
    }
    return itemWidget(rowItem);
}

ItemWidgetList::RowMaker *ItemWidgetList::PendingMaker(int row) const {
    PendingRowItem *pending = AsPending(item(row));
    return pending != nullptr ? pending->Maker() : nullptr;
}

void ItemWidgetList::MakeRowsInView() {
    if (openBatches_ > 0 || makingRows_ || !isVisible()) {
        return;
    }
    makingRows_ = true;
    // The rows and their places come from one layout: putting an item
    // widget in asks the list for a new layout, which the next row query
    // would run at once, once for every widget made.
    const QRect view = RectLeftByEnclosingWidgets(viewport());
    const int rows = count();
    std::vector<std::pair<QListWidgetItem *, QRect>> coming;
    for (int row = 0; row < rows; ++row) {
        QListWidgetItem *rowItem = item(row);
        if (AsPending(rowItem) != nullptr) {
            const QRect place = visualItemRect(rowItem);
            if (place.intersects(view)) {
                coming.emplace_back(rowItem, place);
            }
        }
    }
    for (const auto &[rowItem, place] : coming) {
        MakeRow(rowItem, place);
    }
    makingRows_ = false;
}

void ItemWidgetList::MakeRow(QListWidgetItem *rowItem, const QRect &place) {
    PendingRowItem *pending = AsPending(rowItem);
    if (pending == nullptr) {
        return;
    }
    const std::unique_ptr<RowMaker> maker = pending->TakeMaker();
    QWidget *widget = maker->Create(this);
    if (widget == nullptr) {
        return;
    }
    // Filled while hidden: a shown widget repaints at once.
    maker->Fill(widget);
    setItemWidget(rowItem, widget);
    // Placed as a placing pass places it, so it sits where the others do
    // before the next layout.
    QStyleOptionViewItem option = viewOptions();
    option.rect = place;
    if (option.rect.isValid()) {
        const QModelIndex index = indexFromItem(rowItem);
        itemDelegate(index)->updateEditorGeometry(widget, option, index);
    }
}
