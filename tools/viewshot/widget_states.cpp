// Fixture states of the shared widgets.
#include "view_states.h"

#include "channels_bt.h"
#include "kv_player_manager.h"
#include "kv_slider.h"
#include "kv_style.h"

#include <QWidget>

namespace {

// The channels button as the main window places it: at the left edge,
// centred vertically.
void PlaceChannelsBt(QWidget *host) {
    auto *button = new ChannelsBt(host);
    // Passing the flags again makes the button a plain child of the host, whatever window flags
    // its constructor set, so move() counts in the host's coordinates.
    button->setParent(host, Qt::Widget);
    // The button's height must be settled by now: on a host 200 high, a button 60 high lands at y
    // = 70.
    button->move(0, (host->height() - button->height()) / 2);
}

} // namespace

void RegisterWidgetStates() {
    RegisterViewState({QStringLiteral("ChannelsBt"), QStringLiteral("default"), QSize(400, 200),
                       PlaceChannelsBt});
    RegisterViewState({QStringLiteral("ChannelsBt"), QStringLiteral("german"), QSize(400, 200),
                       [](QWidget *host) {
                           // The language goes into the shared manager before the button is built,
                           // so its constructor already meets German.
                           KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
                           PlaceChannelsBt(host);
                       }});
    RegisterViewState({QStringLiteral("KvSlider"), QStringLiteral("volume-50"), QSize(110, 300),
                       [](QWidget *host) {
                           auto *slider = new KvSlider(host);
                           auto *style = new KvStyle();
                           // QWidget::setStyle does not take ownership; as a child of the slider
                           // the style is deleted with it.
                           style->setParent(slider);
                           slider->setStyle(style);
                           slider->setOrientation(Qt::Vertical);
                           slider->setRange(0, 100);
                           slider->setValue(50);
                           slider->setGeometry(0, 0, 110, 300);
                       }});
}
