// viewshot: draws views with fixture data over a dark stand-in of the video
// and writes PNG pictures of them.
//
//   viewshot --view <Class> [--state <name>] [--size WxH] --out <file.png>
//   viewshot --all --out <folder>      (writes <Class>-<state>.png of each)
//   viewshot --all --part K/N --out <folder>
//                                      (only the view classes whose place in
//                                      the registration order is K modulo N)
//
// Exits with 1 on a usage error or a picture that could not be written, and
// with 2 when Qt printed a warning while it ran.
#include "video_stand_in.h"
#include "view_states.h"

#include "application_style_sheet.h"
#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen_leak.h"
#include "player_locations.h"
#include "view_list_items.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// A count above zero turns the exit code of an otherwise successful run into 2.
int g_warnings = 0;
QtMessageHandler g_previousHandler = nullptr;

void CountWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        ++g_warnings;
    }
    // Each message, counted or not, goes on to the handler that was there before, so the output
    // stays the same.
    g_previousHandler(type, context, message);
}

bool ParseSize(const QString &text, QSize *size) {
    // "1920x1080" gives two parts and passes. "1920" gives one part, leaves both flags false and
    // fails, and "0x540" fails on its zero width. A capital X doesn't split.
    const QStringList parts = text.split(QLatin1Char('x'));
    bool widthOk = false;
    bool heightOk = false;
    if (parts.size() == 2) {
        *size = QSize(parts[0].toInt(&widthOk), parts[1].toInt(&heightOk));
    }
    return widthOk && heightOk && size->width() > 0 && size->height() > 0;
}

// "K/N" with 1 <= K <= N.
bool ParsePart(const QString &text, int *part, int *parts) {
    const QStringList fields = text.split(QLatin1Char('/'));
    bool partOk = false;
    bool partsOk = false;
    if (fields.size() == 2) {
        *part = fields[0].toInt(&partOk);
        *parts = fields[1].toInt(&partsOk);
    }
    // The flags are tested first, so the numbers count only after both have parsed: "2/4" passes,
    // "0/4" and "5/4" fail. The outputs may have changed on failure, and main then exits.
    return partOk && partsOk && *parts > 0 && *part >= 1 && *part <= *parts;
}

bool Shoot(const ViewState &state, const QSize &size, const QString &file) {
    // Set before each build, so a state that changes the language can't affect the next picture.
    KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kEnglish);
    // The host lives on the stack and deletes its children when it goes, so states create their
    // views with new and never delete them.
    VideoStandIn host(size);
    state.build(&host);
    // The layout has to be finished before the grab, so the host is shown and the pending events
    // run first.
    host.show();
    QCoreApplication::processEvents();
    // The format is given explicitly, so the file's suffix doesn't choose it.
    if (!host.grab().save(file, "PNG")) {
        std::fprintf(stderr, "viewshot: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

} // namespace

int main(int argc, char **argv) {
    GlobalApplication application(argc, argv);
    tavello::desktop::IgnoreOffscreenScreenLeak();
    g_previousHandler = qInstallMessageHandler(CountWarnings);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Draws views with fixture data."));
    parser.addHelpOption();
    const QCommandLineOption viewOption(QStringLiteral("view"), QStringLiteral("View class."),
                                        QStringLiteral("class"));
    const QCommandLineOption stateOption(QStringLiteral("state"),
                                         QStringLiteral("Fixture state (default: the first)."),
                                         QStringLiteral("name"));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Picture size."),
                                        QStringLiteral("WxH"));
    const QCommandLineOption allOption(QStringLiteral("all"),
                                       QStringLiteral("Every registered state."));
    const QCommandLineOption outOption(QStringLiteral("out"),
                                       QStringLiteral("Picture file, or folder with --all."),
                                       QStringLiteral("path"));
    const QCommandLineOption partOption(
        QStringLiteral("part"),
        QStringLiteral("With --all: only the view classes whose place in the registration order "
                       "is K modulo N."),
        QStringLiteral("K/N"));
    parser.addOptions({viewOption, stateOption, sizeOption, allOption, outOption, partOption});
    parser.process(application);
    // The two isSet results are equal when both options are given or neither is, and both cases
    // are refused.
    if (!parser.isSet(outOption) || parser.isSet(allOption) == parser.isSet(viewOption)) {
        std::fprintf(stderr, "viewshot: give --out and either --view or --all\n");
        return 1;
    }
    // The default of part 1 of 1 lets every class through the filter below, since any index modulo
    // 1 is 0.
    int part = 1;
    int parts = 1;
    if (parser.isSet(partOption) &&
        (!parser.isSet(allOption) || !ParsePart(parser.value(partOption), &part, &parts))) {
        std::fprintf(stderr, "viewshot: --part takes K/N and goes with --all\n");
        return 1;
    }
    // A default QSize is invalid, and that is how the calls to Shoot tell that no --size was given
    // and use the state's own.
    QSize size;
    if (parser.isSet(sizeOption) && !ParseSize(parser.value(sizeOption), &size)) {
        std::fprintf(stderr, "viewshot: --size takes WxH\n");
        return 1;
    }

    // The application folder the build filled; settings and registry go to
    // a folder of this run.
    QTemporaryDir runFolder;
    // The run folder is declared before the manager is set up and removed when main returns, after
    // each path has released the manager.
    const PlayerLocations locations =
        PlayerLocations::InRunFolder(runFolder.path(), QStringLiteral(TAVELLO_APP_DIR));
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    // The style sheet is made from the manager, so Init has to come before it.
    manager->Init(locations);
    application.setStyleSheet(ApplicationStyleSheet(*manager));

    // The order of these calls fixes the registration order, and with it which classes each --part
    // run draws.
    RegisterViewListItems();
    RegisterWidgetStates();
    RegisterOverlayStates();
    RegisterStatusStates();
    RegisterCiCaStates();
    RegisterGuideStates();
    RegisterSortingDetailsStates();
    RegisterCaptionStates();
    RegisterStartScreenStates();
    RegisterSearchStates();
    RegisterSettingsStates();
    RegisterScanScreensStates();

    bool written = true;
    const QString out = parser.value(outOption);
    if (parser.isSet(allOption)) {
        QDir().mkpath(out);
        QStringList classes;
        for (const ViewState &state : RegisteredViewStates()) {
            // A class gets its place when its first state turns up, so all its states share one
            // index and fall into the same part.
            if (!classes.contains(state.view)) {
                classes.append(state.view);
            }
            // With 2/3 the classes at indexes 1, 4, 7 and so on are drawn. Runs with K from 1 to N
            // together cover each class exactly once.
            if (classes.indexOf(state.view) % parts != part - 1) {
                continue;
            }
            const QString file =
                QDir(out).filePath(QStringLiteral("%1-%2.png").arg(state.view, state.state));
            // Shoot stands before the &&, so it still runs after an earlier failure and the
            // remaining pictures are drawn.
            written = Shoot(state, size.isValid() ? size : state.size, file) && written;
        }
    } else {
        // Points into the registry's vector, which stays valid because nothing is registered after
        // this.
        const ViewState *chosen = nullptr;
        for (const ViewState &state : RegisteredViewStates()) {
            if (state.view == parser.value(viewOption) &&
                (!parser.isSet(stateOption) || state.state == parser.value(stateOption))) {
                // The first match wins, which makes the first registered state the default when
                // --state is missing.
                chosen = &state;
                break;
            }
        }
        if (chosen == nullptr) {
            std::fprintf(stderr, "viewshot: no state %s of %s\n",
                         qPrintable(parser.value(stateOption)),
                         qPrintable(parser.value(viewOption)));
            KvPlayerManager::ReleaseInstance();
            return 1;
        }
        // Here out names the picture file itself, and its folder isn't created as it is with
        // --all.
        written = Shoot(*chosen, size.isValid() ? size : chosen->size, out);
    }
    KvPlayerManager::ReleaseInstance();
    // A picture that wasn't written outranks warnings: the code is 1 even if Qt has printed some.
    // Warnings raised while the manager is released still count.
    if (!written) {
        return 1;
    }
    return g_warnings > 0 ? 2 : 0;
}
