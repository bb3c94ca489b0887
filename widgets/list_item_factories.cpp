/*
 * Keeps one set of factory pointers in a function-local static, made on first use. Setting
 * replaces the whole set, so a factory left null in the new one is no longer registered. Each
 * create function hands its pointer and a name for the debug line to one template, which makes the
 * null check in a single place.
 */
#include "list_item_factories.h"

#include <QDebug>

namespace {

ListItemFactories &Registered() {
    static ListItemFactories factories;
    return factories;
}

template <typename Widget>
Widget *Create(Widget *(*factory)(QWidget *), QWidget *parent, const char *what) {
    if (factory == nullptr) {
        qDebug() << "no item widget registered for" << what;
        return nullptr;
    }
    return factory(parent);
}

} // namespace

void SetListItemFactories(const ListItemFactories &factories) {
    Registered() = factories;
}

const ListItemFactories &GetListItemFactories() {
    return Registered();
}

PlayListRowWidget *CreatePlayListRowWidget(QWidget *parent) {
    return Create(Registered().playListRow, parent, "play-list rows");
}

GuideTileWidget *CreateGuideTileWidget(QWidget *parent) {
    return Create(Registered().guideTile, parent, "guide tiles");
}

LogoTileWidget *CreateLogoTileWidget(QWidget *parent) {
    return Create(Registered().logoTile, parent, "logo tiles");
}

ScheduleRowWidget *CreateScheduleRowWidget(QWidget *parent) {
    return Create(Registered().scheduleRow, parent, "guide schedule rows");
}
