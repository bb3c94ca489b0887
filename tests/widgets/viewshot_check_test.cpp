// viewshot draws every registered state without a Qt warning, and every
// picture shows something: not empty, not one colour. VIEWSHOT_CHECK_PART
// ("K/N") checks only that part of the view classes (viewshot --part), so
// that CTest can run the parts side by side.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <set>

namespace {

// viewshot with a runtime folder of its own, so that Qt has nothing to warn
// about but the views.
void StartViewshot(QProcess &viewshot, const QTemporaryDir &runtime, const QStringList &arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    viewshot.setProcessEnvironment(environment);
    viewshot.start(QStringLiteral(TAVELLO_VIEWSHOT), arguments);
}

} // namespace

class ViewshotCheckTest : public QObject {
    Q_OBJECT

private slots:
    void everyStateDrawsAPicture() {
        QTemporaryDir out;
        QTemporaryDir runtime;
        QProcess viewshot;
        QStringList arguments{QStringLiteral("--all"), QStringLiteral("--out"), out.path()};
        const QString part = qEnvironmentVariable("VIEWSHOT_CHECK_PART");
        if (!part.isEmpty()) {
            arguments << QStringLiteral("--part") << part;
        }
        StartViewshot(viewshot, runtime, arguments);
        QVERIFY(viewshot.waitForFinished(-1));
        const QString errors = QString::fromLocal8Bit(viewshot.readAllStandardError());
        QVERIFY2(viewshot.exitStatus() == QProcess::NormalExit && viewshot.exitCode() == 0,
                 qPrintable(QStringLiteral("exit %1: %2").arg(viewshot.exitCode()).arg(errors)));

        const QStringList pictures = QDir(out.path()).entryList({QStringLiteral("*.png")});
        QVERIFY(!pictures.isEmpty());
        if (part.isEmpty()) {
            for (const QString &expected :
                 {QStringLiteral("ChannelsBt-default.png"), QStringLiteral("ChannelsBt-german.png"),
                  QStringLiteral("KvSlider-volume-50.png")}) {
                QVERIFY2(pictures.contains(expected), qPrintable(expected));
            }
        }
        for (const QString &name : pictures) {
            const QImage image(QDir(out.path()).filePath(name));
            QVERIFY2(!image.isNull() && !image.size().isEmpty(), qPrintable(name));
            std::set<QRgb> colours;
            for (int y = 0; y < image.height() && colours.size() < 2; ++y) {
                for (int x = 0; x < image.width() && colours.size() < 2; ++x) {
                    colours.insert(image.pixel(x, y));
                }
            }
            QVERIFY2(colours.size() >= 2, qPrintable(name + QStringLiteral(" has one colour")));
        }
    }

    // One view and state at a size of its own.
    void oneStateAtAGivenSize() {
        if (!qEnvironmentVariable("VIEWSHOT_CHECK_PART").startsWith(QLatin1String("1/")) &&
            !qEnvironmentVariableIsEmpty("VIEWSHOT_CHECK_PART")) {
            QSKIP("drawn in part 1");
        }
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("slider.png"));
        QTemporaryDir runtime;
        QProcess viewshot;
        StartViewshot(viewshot, runtime,
                      {QStringLiteral("--view"), QStringLiteral("KvSlider"),
                       QStringLiteral("--state"), QStringLiteral("volume-50"),
                       QStringLiteral("--size"), QStringLiteral("200x320"), QStringLiteral("--out"),
                       file});
        QVERIFY(viewshot.waitForFinished(-1));
        QCOMPARE(viewshot.exitCode(), 0);
        QCOMPARE(QImage(file).size(), QSize(200, 320));
    }
};

QTEST_GUILESS_MAIN(ViewshotCheckTest)

#include "viewshot_check_test.moc"
