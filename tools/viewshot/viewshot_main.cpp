// viewshot: draws views with fixture data over a dark stand-in of the video
// and writes PNG pictures of them.
//
//   viewshot --view <Class> [--state <name>] [--size WxH] --out <file.png>
//   viewshot --all --out <folder>      (writes <Class>-<state>.png of each)
//
// Exits with 1 on a usage error or a picture that could not be written, and
// with 2 when Qt printed a warning while it ran.
#include "video_stand_in.h"
#include "view_states.h"

#include "application_style_sheet.h"
#include "global_application.h"
#include "kv_player_manager.h"
#include "offscreen_screen.h"
#include "player_locations.h"
#include "view_list_items.h"

#include <QCommandLineParser>
#include <QDir>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

int g_warnings = 0;
QtMessageHandler g_previousHandler = nullptr;

void CountWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        ++g_warnings;
    }
    g_previousHandler(type, context, message);
}

bool ParseSize(const QString &text, QSize *size) {
    const QStringList parts = text.split(QLatin1Char('x'));
    bool widthOk = false;
    bool heightOk = false;
    if (parts.size() == 2) {
        *size = QSize(parts[0].toInt(&widthOk), parts[1].toInt(&heightOk));
    }
    return widthOk && heightOk && size->width() > 0 && size->height() > 0;
}

bool Shoot(const ViewState &state, const QSize &size, const QString &file) {
    KvPlayerManager::GetInstance()->SetOsdLanguage(KvPlayerManager::kEnglish);
    VideoStandIn host(size);
    state.build(&host);
    host.show();
    QCoreApplication::processEvents();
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
    tavello::skingen::KeepOffscreenScreen();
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
    parser.addOptions({viewOption, stateOption, sizeOption, allOption, outOption});
    parser.process(application);
    if (!parser.isSet(outOption) || parser.isSet(allOption) == parser.isSet(viewOption)) {
        std::fprintf(stderr, "viewshot: give --out and either --view or --all\n");
        return 1;
    }
    QSize size;
    if (parser.isSet(sizeOption) && !ParseSize(parser.value(sizeOption), &size)) {
        std::fprintf(stderr, "viewshot: --size takes WxH\n");
        return 1;
    }

    // The application folder the build filled; settings and registry go to
    // a folder of this run.
    QTemporaryDir runFolder;
    const PlayerLocations locations =
        PlayerLocations::InRunFolder(runFolder.path(), QStringLiteral(TAVELLO_APP_DIR));
    KvPlayerManager *manager = KvPlayerManager::GetInstance();
    manager->Init(locations);
    application.setStyleSheet(ApplicationStyleSheet(*manager));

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
        for (const ViewState &state : RegisteredViewStates()) {
            const QString file =
                QDir(out).filePath(QStringLiteral("%1-%2.png").arg(state.view, state.state));
            written = Shoot(state, size.isValid() ? size : state.size, file) && written;
        }
    } else {
        const ViewState *chosen = nullptr;
        for (const ViewState &state : RegisteredViewStates()) {
            if (state.view == parser.value(viewOption) &&
                (!parser.isSet(stateOption) || state.state == parser.value(stateOption))) {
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
        written = Shoot(*chosen, size.isValid() ? size : chosen->size, out);
    }
    KvPlayerManager::ReleaseInstance();
    if (!written) {
        return 1;
    }
    return g_warnings > 0 ? 2 : 0;
}
