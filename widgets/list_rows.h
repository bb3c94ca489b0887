// Rows of the list widgets whose rows are item widgets.
#ifndef TAVELLO_WIDGETS_LIST_ROWS_H
#define TAVELLO_WIDGETS_LIST_ROWS_H

#include "item_widget_list.h"

#include <QSize>
#include <QString>

#include <memory>
#include <utility>

class QListWidget;
class QWidget;

// Appends a list item of the given size (the widget's right after it was
// made) and puts the widget into it; a null widget (no item widget
// registered) appends an empty list item.
void AppendRow(QListWidget *list, QWidget *widget, const QSize &size = QSize());

// Appends a row for an item widget made for it: fill gives the widget its
// content while it is still hidden (a shown row repaints at once), then the
// row takes the widget's size as made. A null widget appends an empty list
// item. Returns the row's size (empty for none).
template <typename Widget, typename Fill>
QSize AppendFilledRow(QListWidget *list, Widget *widget, Fill fill) {
    if (widget == nullptr) {
        AppendRow(list, nullptr);
        return QSize();
    }
    const QSize size = widget->size();
    fill(widget);
    AppendRow(list, widget, size);
    return size;
}

// A row maker of Widget items: create makes the widget, fill shows the
// content that was copied when the row was added.
template <typename Widget, typename Content> class ItemMaker : public ItemWidgetList::RowMaker {
public:
    using CreateFunction = Widget *(*)(QWidget *parent);
    using FillFunction = void (*)(Widget *widget, const Content &content);

    ItemMaker(CreateFunction create, FillFunction fill, Content content)
        : create_(create), fill_(fill), content_(std::move(content)) {}

    QWidget *Create(QWidget *parent) override { return create_(parent); }
    void Fill(QWidget *widget) override { fill_(static_cast<Widget *>(widget), content_); }
    Content &content() { return content_; }

private:
    CreateFunction create_;
    FillFunction fill_;
    Content content_;
};

// Appends a row whose Widget the list makes when the row comes into view
// (ItemWidgetList::AppendRowMadeInView), showing content.
template <typename Widget, typename Content>
void AppendLaterMadeRow(ItemWidgetList *list, Widget *(*create)(QWidget *),
                        void (*fill)(Widget *, const Content &), Content content) {
    list->AppendRowMadeInView(
        std::make_unique<ItemMaker<Widget, Content>>(create, fill, std::move(content)));
}

// The content kept for a row whose Widget is still to be made; null for
// any other row.
template <typename Widget, typename Content>
Content *PendingContent(const ItemWidgetList *list, int row) {
    auto *maker = dynamic_cast<ItemMaker<Widget, Content> *>(list->PendingMaker(row));
    return maker != nullptr ? &maker->content() : nullptr;
}

// Appends a row whose logo tile (LogoTileWidget) the list makes when the
// row comes into view, showing the logo text.
void AppendLogoTileRow(ItemWidgetList *list, const QString &logo);

// Whether the row has an item widget, made or still to be made.
bool HasRowWidget(ItemWidgetList *list, int row);

// Removes row 0 as many times as the list had rows; each row's item widget
// goes with it.
void RemoveEveryRow(QListWidget *list);

#endif
