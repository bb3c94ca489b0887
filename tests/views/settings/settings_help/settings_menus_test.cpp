// The settings and service menu and the audio-and-video sub-menu: marks and
// signals of the entries, the hidden entries, the update badge, the texts
// in both languages and the painted panel with its shadow strip.
#include "signal_log.h"

#include "settings/audio_and_video_setting_view.h"
#include "settings/setting_view.h"

#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "player_fixture.h"
#include "skin_path.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTest>

using tavello::test::PlayerFixture;

namespace {

// Gives the object names of the checked buttons in the order of the list, hidden ones included.
// Comparing the whole result shows in one step that the expected button is marked and that the
// others are not.
QStringList Marked(const QList<QPushButton *> &buttons) {
    QStringList marked;
    for (QPushButton *button : buttons) {
        if (button->isChecked()) {
            marked << button->objectName();
        }
    }
    return marked;
}

// Eleven entries, among them CIMenuBt and TextMessageBt, which start hidden: that leaves the nine
// the first test counts. A new entry has to be added here, or the checks on marks would not see
// it.
QList<QPushButton *> Entries(const SettingView &menu) {
    return {menu.ChannelSearchBt, menu.ChannelSortBt,  menu.AudioVideoBt, menu.OSDlanguageBt,
            menu.TeletTextBt,     menu.CIMenuBt,       menu.SWupdateBt,   menu.FAQSupportBt,
            menu.ManualBt,        menu.TavelloTVSerBt, menu.TextMessageBt};
}

// Six choices, of which ZoomBt and HardwareAccelerationBt start hidden. They are listed all the
// same, since they can be clicked and marked from code.
QList<QPushButton *> Choices(const AudioAndVideoSettingView &panel) {
    return {panel.AudioStreamBt, panel.SubtitleLanguageBt, panel.ZoomBt,
            panel.AspectRatioBt, panel.ForegroundBt,       panel.HardwareAccelerationBt};
}

// The picture file a "QPushButton{image: url(...);}" sheet names.
QString SheetPicture(const QString &sheet) {
    // The pattern is anchored at both ends, so the sheet must consist of this one rule:
    // "QPushButton{image: url(/a/b.png);}" gives "/a/b.png". A sheet of another form gives an
    // empty name, and the check for the file then fails.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^QPushButton\\{image: url\\((.*)\\);\\}$")).match(sheet);
    return match.hasMatch() ? match.captured(1) : QString();
}

// Renders the panel's own painting at the given height. The width stays as it is, since both
// panels have equal minimum and maximum widths.
QImage Painted(QWidget *panel, int height) {
    panel->resize(panel->width(), height);
    // The test's screen has no compositing manager, so the panel's shape
    // leaves the shadow strip out (see_through_shape.h) once it has taken
    // its size, and rendering keeps to the shape: the painting is looked
    // at without it.
    panel->show();
    // The result is dropped on purpose: if the window isn't reported as exposed in time, the
    // painting is still examined.
    static_cast<void>(QTest::qWaitForWindowExposed(panel));
    // This has to come after the panel has been shown, because a shape set while showing would
    // otherwise still cut off the strip.
    panel->clearMask();
    QImage image(panel->size(), QImage::Format_ARGB32);
    // Pixels nobody paints keep alpha 0, which is how the test tells an empty strip from a drawn
    // shadow.
    image.fill(Qt::transparent);
    // Without the DrawChildren flag the buttons and labels are left out, so the pixels read later
    // come from the panel itself.
    panel->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    return image;
}

} // namespace

class SettingsMenusTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fixture_.Init(); }
    // Runs after each test, also after a failed one. The language belongs to the one manager that
    // the tests share, so without this the German test would change the texts the following tests
    // expect.
    void cleanup() { KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kEnglish); }

    void menuStartsWithNineEntriesAndNoMark() {
        SettingView menu;
        QCOMPARE(menu.minimumWidth(), 297);
        QCOMPARE(menu.maximumWidth(), 297);
        QVERIFY(menu.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(menu.testAttribute(Qt::WA_TranslucentBackground));
        // The menu is never shown in this test, so isVisible() would be false for each entry.
        // isHidden() tells whether the entry itself was hidden.
        QVERIFY(menu.CIMenuBt->isHidden());
        QVERIFY(menu.TextMessageBt->isHidden());
        int shown = 0;
        for (QPushButton *entry : Entries(menu)) {
            shown += entry->isHidden() ? 0 : 1;
            // TextMessageBt is the one entry that can't hold a mark; a click on it can only remove
            // the mark of another.
            QCOMPARE(entry->isCheckable(), entry != menu.TextMessageBt);
        }
        QCOMPARE(shown, 9);
        QCOMPARE(Marked(Entries(menu)), QStringList());
        QCOMPARE(menu.updateTooltip->styleSheet(), QString());
        // In a button text "&&" stands for one visible "&"; a single one would turn the next
        // character into a shortcut.
        QCOMPARE(menu.AudioVideoBt->text(), QStringLiteral("Audio && Video"));
        QCOMPARE(menu.Settinglabel->text(), QStringLiteral("SETTINGS"));
        QCOMPARE(menu.ServiceLabel->text(), QStringLiteral("SERVICE"));
    }

    void aClickMarksOneEntryAcrossBothGroups() {
        SettingView menu;
        // The log makes itself a child of the menu. Declared after it on the stack, it is
        // destroyed first and leaves the menu's list of children; the other way round the menu
        // would delete an object it doesn't own on the heap.
        SignalLog log(&menu);
        menu.TeletTextBt->click();
        // Take() empties the log, so each of these comparisons covers just the click since the one
        // before.
        QCOMPARE(log.Take(), QStringList{QStringLiteral("TeletTextBtClicked")});
        // Again on the marked entry: it stays marked and the page opens again.
        menu.TeletTextBt->click();
        QCOMPARE(Marked(Entries(menu)), QStringList{QStringLiteral("TeletTextBt")});
        QCOMPARE(log.Take(), QStringList{QStringLiteral("TeletTextBtClicked")});
        // TeletTextBt and ManualBt lie in different groups, and still the mark moves from one to
        // the other.
        menu.ManualBt->click();
        QCOMPARE(Marked(Entries(menu)), QStringList{QStringLiteral("ManualBt")});
        QCOMPARE(log.Take(), QStringList{QStringLiteral("ManualBtClicked")});
        // The hidden, uncheckable entry leaves none marked.
        menu.TextMessageBt->click();
        QCOMPARE(Marked(Entries(menu)), QStringList());
        QCOMPARE(log.Take(), QStringList{QStringLiteral("TextMessageBtClicked")});
        menu.SWupdateBt->click();
        // The log afterwards holds the click alone, so taking the marks away emits none of the
        // recorded signals and opens no page.
        menu.UncheckAllButtons();
        QCOMPARE(Marked(Entries(menu)), QStringList());
        QCOMPARE(log.Take(), QStringList{QStringLiteral("SWupdateBtClicked")});
    }

    void stickEntriesOnlyChangeTheirEnabledState() {
        SettingView menu;
        menu.SetCiMenuEnabled(false);
        menu.SetTavelloTVServiceEnabled(false);
        QVERIFY(!menu.CIMenuBt->isEnabled() && !menu.TavelloTVSerBt->isEnabled());
        menu.SetCiMenuEnabled(true);
        menu.SetTavelloTVServiceEnabled(true);
        QVERIFY(menu.CIMenuBt->isEnabled() && menu.TavelloTVSerBt->isEnabled());
        // Enabling the entry again must not bring it into view.
        QVERIFY(menu.CIMenuBt->isHidden());
    }

    void badgeShowsWhileEitherUpdateIsPending() {
        SettingView menu;
        menu.HavePlayerUpdate(QStringLiteral("1.0"), QStringLiteral("<b>2.0</b>"), QString(), true);
        const QString sheet = menu.updateTooltip->styleSheet();
        // A backslash is an escape character in a style sheet, so the path has to use forward
        // slashes on each platform.
        QVERIFY(!sheet.contains(QLatin1Char('\\')));
        QVERIFY(QFile::exists(SheetPicture(sheet)));
        QVERIFY(SheetPicture(sheet).endsWith(QStringLiteral("/image/MainMenu/exclamation.png")));
        // The two flags are kept apart: with the stick's set, clearing the player's leaves the
        // badge as it was. It goes only when the second one is cleared too.
        menu.StickHaveUpdate(QString(), QString(), QString(), true);
        menu.HavePlayerUpdate(QString(), QString(), QString(), false);
        QCOMPARE(menu.updateTooltip->styleSheet(), sheet);
        menu.StickHaveUpdate(QString(), QString(), QString(), false);
        QCOMPARE(menu.updateTooltip->styleSheet(), QString());
    }

    void shadowPicturesLieInTheApplicationFolder() {
        for (const char *picture :
             {"image/MainMenu/MENU2-shadow.png", "image/MainMenu/MENU3-shadow.png",
              "image/MainMenu/exclamation.png"}) {
            QVERIFY2(QFile::exists(SkinFile(QLatin1String(picture))), picture);
        }
    }

    void panelsPaintTheirBlockAndShadowStrip_data() {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<QString>("block");
        QTest::newRow("settings menu") << true << "#111b2f";
        QTest::newRow("audio and video") << false << "#18253d";
    }
    void panelsPaintTheirBlockAndShadowStrip() {
        QFETCH(bool, menu);
        QFETCH(QString, block);
        // One pointer type serves both panels; QWidget's destructor is virtual, so deleting
        // through it is correct for either.
        std::unique_ptr<QWidget> panel;
        if (menu) {
            panel = std::make_unique<SettingView>();
        } else {
            panel = std::make_unique<AudioAndVideoSettingView>();
        }
        const QImage image = Painted(panel.get(), 400);
        QCOMPARE(image.width(), 297);
        // QColor drops the alpha of the pixel. An unpainted pixel would read as black, which is
        // neither of the two block colours.
        QCOMPARE(QColor(image.pixel(5, 390)), QColor(block));
        // Column 279 is the last of the block. The strip takes the 17 columns from 280 to 296,
        // which makes up the width of 297.
        QCOMPARE(QColor(image.pixel(279, 5)), QColor(block));
        // The strip shows the shadow picture, not the block.
        bool shadowDrawn = false;
        // One drawn pixel in the middle row is enough, because a shadow may fade out to nothing. A
        // pixel counts when it differs from the block's colour and is not fully transparent, so
        // neither a block painted too wide nor an empty strip passes.
        for (int x = 280; x < 297; ++x) {
            shadowDrawn = shadowDrawn || (image.pixel(x, 200) != QColor(block).rgb() &&
                                          qAlpha(image.pixel(x, 200)) > 0);
        }
        QVERIFY(shadowDrawn);
    }

    void germanTextsKeepMarksAndBadge() {
        SettingView menu;
        AudioAndVideoSettingView panel;
        menu.FAQSupportBt->click();
        panel.AspectRatioBt->click();
        menu.HavePlayerUpdate(QString(), QString(), QString(), true);
        const QString badge = menu.updateTooltip->styleSheet();
        // The language has to be set before the texts are renewed, since RetranslateTexts takes no
        // language of its own.
        KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kGerman);
        menu.RetranslateTexts();
        panel.RetranslateTexts();
        QCOMPARE(menu.Settinglabel->text(), QStringLiteral("EINSTELLUNGEN"));
        QCOMPARE(menu.ManualBt->text(), QStringLiteral("Handbuch"));
        QCOMPARE(panel.AspectRatioBt->text(), QStringLiteral("Seitenverhältnis"));
        QCOMPARE(Marked(Entries(menu)), QStringList{QStringLiteral("FAQSupportBt")});
        QCOMPARE(Marked(Choices(panel)), QStringList{QStringLiteral("AspectRatioBt")});
        QCOMPARE(menu.updateTooltip->styleSheet(), badge);
    }

    void subMenuStartsWithFourChoices() {
        AudioAndVideoSettingView panel;
        QCOMPARE(panel.minimumWidth(), 297);
        QCOMPARE(panel.maximumWidth(), 297);
        QVERIFY(panel.ZoomBt->isHidden());
        QVERIFY(panel.HardwareAccelerationBt->isHidden());
        QCOMPARE(Marked(Choices(panel)), QStringList());
        // The text is compared exactly, including the blank before the line break.
        QCOMPARE(panel.SubtitleLanguageBt->text(), QStringLiteral("preferred subtitle \nlanguage"));
        panel.SetHardwareAccelerationEnabled(false);
        QVERIFY(!panel.HardwareAccelerationBt->isEnabled());
        panel.SetHardwareAccelerationEnabled(true);
        QVERIFY(panel.HardwareAccelerationBt->isEnabled());
        QVERIFY(panel.HardwareAccelerationBt->isHidden());
    }

    // This differs from the settings menu, where a second click on an entry keeps its mark. Here
    // it removes the mark, while the signal is emitted either way.
    void subMenuClickTogglesItsChoiceAndClearsTheOthers() {
        AudioAndVideoSettingView panel;
        SignalLog log(&panel);
        panel.AudioStreamBt->click();
        panel.SubtitleLanguageBt->click();
        QCOMPARE(Marked(Choices(panel)), QStringList{QStringLiteral("SubtitleLanguageBt")});
        QCOMPARE(log.Take(), QStringList({QStringLiteral("AudioStreamBtClickedSig"),
                                          QStringLiteral("SubtitleLanguageBtClickedSig")}));
        // A second click clears the mark and still opens the page.
        panel.SubtitleLanguageBt->click();
        QCOMPARE(Marked(Choices(panel)), QStringList());
        QCOMPARE(log.Take(), QStringList{QStringLiteral("SubtitleLanguageBtClickedSig")});
        panel.ForegroundBt->click();
        panel.AspectRatioBt->click();
        // This choice and the next are hidden, yet both emit their signals, and the last one
        // clicked takes the mark from the visible choices.
        panel.ZoomBt->click();
        panel.HardwareAccelerationBt->click();
        QCOMPARE(log.Take(), QStringList({QStringLiteral("ForegroundBtClickedSig"),
                                          QStringLiteral("AspectRatioBtClickedSig"),
                                          QStringLiteral("ZoomBtClickedSig"),
                                          QStringLiteral("HardwareAccelerationBtSig")}));
        QCOMPARE(Marked(Choices(panel)), QStringList{QStringLiteral("HardwareAccelerationBt")});
        panel.UncheckAllButtons();
        QCOMPARE(Marked(Choices(panel)), QStringList());
    }

private:
    PlayerFixture fixture_;
};

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    SettingsMenusTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "settings_menus_test.moc"
