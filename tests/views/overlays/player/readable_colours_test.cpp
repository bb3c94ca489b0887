// The skin's colours where a user must read something off a coloured
// ground: the signal icon on the main menu's green column, the progress bar
// of the playing (selected, green) play-list row, the language popups,
// which are windows of their own, and the programme strip's texts over a
// white picture. Each is drawn with the application's style
// sheet and its pixels are compared with the ground they stand on.
#include "overlays/captions/sub_title_language_view.h"
#include "overlays/player/main_menu.h"
#include "overlays/player/play_list_item.h"
#include "overlays/player/progress_view.h"

#include "application_style_sheet.h"
#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "player_fixture.h"

#include <QColor>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

using tavello::test::PlayerFixture;

namespace {

const QColor kMenuGreen(QStringLiteral("#84bc34"));

// Relative luminance and contrast ratio as WCAG defines them.
double Luminance(const QColor &colour) {
    const auto channel = [](double value) {
        value /= 255.0;
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour.red()) + 0.7152 * channel(colour.green()) +
           0.0722 * channel(colour.blue());
}

double Contrast(const QColor &a, const QColor &b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The highest contrast any pixel of the rectangle has against the ground.
double BestContrast(const QImage &picture, const QRect &area, const QColor &ground) {
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            best = std::max(best, Contrast(picture.pixelColor(x, y), ground));
        }
    }
    return best;
}

constexpr double kReadable = 3.0; // large text and graphics

} // namespace

class ReadableColoursTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        fixture_.Init();
        qApp->setStyleSheet(ApplicationStyleSheet(*KvPlayerManager::GetInstance()));
    }
    void cleanupTestCase() { qApp->setStyleSheet(QString()); }

    // Full signal: the four bars stand out from the green column.
    void signalIconOnTheMenuColumn() {
        MainMenu menu;
        menu.resize(259, 515);
        menu.SetSignalIcon(100);
        menu.show();
        QCoreApplication::processEvents();
        const QImage picture = menu.grab().toImage();
        const QRect icon(menu.signalView->mapTo(&menu, QPoint()), menu.signalView->size());
        QCOMPARE(picture.pixelColor(icon.center().x(), icon.top() - 8), kMenuGreen);
        QVERIFY2(BestContrast(picture, icon, kMenuGreen) >= kReadable,
                 qPrintable(QString::number(BestContrast(picture, icon, kMenuGreen))));
    }

    // The playing row is the list's selection, drawn in the accent green
    // under the row. No one colour reads on both that green and the dark
    // rows, so the bar has a track: the elapsed part stands out from the
    // track and is told apart from the green.
    void progressBarOfThePlayingRow() {
        QWidget selected;
        selected.setAutoFillBackground(true);
        QPalette palette = selected.palette();
        palette.setColor(QPalette::Window, kMenuGreen);
        selected.setPalette(palette);
        auto *layout = new QVBoxLayout(&selected);
        auto *row = new PlayListItem(&selected);
        layout->addWidget(row);
        row->SetProgress(50);
        selected.show();
        QCoreApplication::processEvents();
        const QImage picture = selected.grab().toImage();
        const QRect bar(row->progressBar->mapTo(&selected, QPoint()), row->progressBar->size());
        const QColor elapsed = picture.pixelColor(bar.left() + bar.width() / 4, bar.top());
        const QColor rest = picture.pixelColor(bar.right() - bar.width() / 4, bar.top());
        QVERIFY2(Contrast(elapsed, rest) >= kReadable, qPrintable(elapsed.name() + rest.name()));
        QVERIFY2(Contrast(elapsed, kMenuGreen) >= 2.0, qPrintable(elapsed.name()));
    }

    // The popup window's own ground under its white texts.
    void languagePopupWindow() {
        SubTitleLanguageView popup;
        popup.AddLanguage(QStringLiteral("DE"), true, false);
        popup.show();
        QCoreApplication::processEvents();
        const QImage picture = popup.grab().toImage();
        const QColor ground = picture.pixelColor(popup.width() - 3, popup.height() - 3);
        const QColor text = popup.SubtitleInActiveBt->palette().color(QPalette::WindowText);
        QVERIFY2(Contrast(ground, text) >= 4.5,
                 qPrintable(ground.name() + QStringLiteral(" under ") + text.name()));
        popup.hide();
    }

    // The strip is see-through: over the brightest picture, white, its
    // name, title and times stand on grounds that keep them readable.
    void programmeStripOverAWhitePicture() {
        ProgressView strip;
        strip.SetLogo(QStringLiteral("Tavello Eins HD"));
        strip.SetTitle(QStringLiteral("Tod am Hafen"));
        strip.SetBeginTime(QStringLiteral("03:45"));
        strip.SetEndTime(QStringLiteral("05:15"));
        strip.show();
        QCoreApplication::processEvents();
        QImage picture(strip.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        strip.render(&picture);
        for (QLabel *label :
             {static_cast<QLabel *>(strip.MediaLogo), static_cast<QLabel *>(strip.MedaiaTitle),
              strip.BeginTime, strip.EndTime}) {
            const QPoint corner = label->mapTo(&strip, QPoint(1, 1));
            const QColor ground = picture.pixelColor(corner);
            const QColor text = label->palette().color(QPalette::WindowText);
            QVERIFY2(Contrast(ground, text) >= 4.5,
                     qPrintable(label->objectName() + QStringLiteral(": ") + text.name() +
                                QStringLiteral(" on ") + ground.name()));
        }
        strip.hide();
    }

private:
    PlayerFixture fixture_;
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    ReadableColoursTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "readable_colours_test.moc"
