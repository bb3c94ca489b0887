// The application object's hook: every mouse-button release reaches the
// registered drag list first and is then delivered as usual; a list that
// is gone is not called.
#include "drag_out_list.h"
#include "global_application.h"
#include "shell_test_main.h"
#include "single_instance.h"

#include <QAbstractEventDispatcher>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Stands for the channel-sorting page's custom list.
class RecordingDragList : public QObject, public DragOutList {
    Q_OBJECT
    Q_INTERFACES(DragOutList)

public:
    void FinishDragOut(QEvent *event) override { types.append(event->type()); }
    QList<QEvent::Type> types;
};

// A widget that counts the releases it gets.
class ReleaseCounter : public QWidget {
public:
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

void Send(QWidget *widget, QEvent::Type type, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(1, 1), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void Release(QWidget *widget) {
    Send(widget, QEvent::MouseButtonRelease, Qt::NoButton);
}

} // namespace

class GlobalApplicationTest : public QObject {
    Q_OBJECT

private slots:
    void instanceIsTheApplication() {
        QVERIFY(GlobalApplication::instance() != nullptr);
        QCOMPARE(static_cast<QCoreApplication *>(GlobalApplication::instance()),
                 QCoreApplication::instance());
    }

    // The event loop runs on Qt's own dispatcher, not on GLib's.
    void loopRunsWithoutGlib() {
        const QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        QVERIFY(dispatcher != nullptr);
        QVERIFY2(!dispatcher->inherits("QEventDispatcherGlib"),
                 dispatcher->metaObject()->className());
    }

    void releaseWithoutListIsDeliveredAsUsual() {
        ReleaseCounter widget;
        Release(&widget);
        QCOMPARE(widget.releases, 1);
    }

    // Only releases, and each before the widget has it.
    void listSeesReleasesAnywhere() {
        RecordingDragList list;
        GlobalApplication::instance()->SetDragList(&list);
        ReleaseCounter widget;
        Send(&widget, QEvent::MouseButtonPress, Qt::LeftButton);
        Send(&widget, QEvent::MouseMove, Qt::LeftButton);
        Release(&widget);
        QCOMPARE(list.types, QList<QEvent::Type>{QEvent::MouseButtonRelease});
        QCOMPARE(widget.releases, 1);
    }

    void laterListReplacesEarlier() {
        RecordingDragList first;
        RecordingDragList second;
        GlobalApplication::instance()->SetDragList(&first);
        GlobalApplication::instance()->SetDragList(&second);
        ReleaseCounter widget;
        Release(&widget);
        QVERIFY(first.types.isEmpty());
        QCOMPARE(second.types.size(), 1);
    }

    void listThatIsGoneIsNotCalled() {
        auto list = std::make_unique<RecordingDragList>();
        GlobalApplication::instance()->SetDragList(list.get());
        list.reset();
        ReleaseCounter widget;
        Release(&widget);
        QCOMPARE(widget.releases, 1);
    }

    // The guard held once is held for the rest of the process.
    void guardHeldTwice() {
        QVERIFY(CheckSingleInstance(
            QStringLiteral("Tavello TV Player test %1").arg(QCoreApplication::applicationPid())));
        QVERIFY(CheckSingleInstance(QStringLiteral("any name")));
        ReleaseSingleInstance();
    }

    // Another holder of the lock refuses the start; once it lets go (as an
    // ending process does, however it ends) the start goes on. Another
    // temporary folder has a guard of its own.
    void guardFollowsTheLockOfItsFolder() {
        const QByteArray savedTmp = qgetenv("TMPDIR");
        const QByteArray savedDisplay = qgetenv("DISPLAY");
        qunsetenv("DISPLAY");
        QTemporaryDir folder;
        QTemporaryDir other;
        qputenv("TMPDIR", folder.path().toLocal8Bit());
        const QString name = QStringLiteral("guard test");
        const QString lockPath = folder.filePath(
            QStringLiteral("MarvendelSingleApplication_guard test_%1").arg(getuid()));
        const int holder = open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT, 0600);
        QVERIFY(holder >= 0);
        QCOMPARE(flock(holder, LOCK_EX | LOCK_NB), 0);

        QVERIFY(!CheckSingleInstance(name));
        qputenv("TMPDIR", other.path().toLocal8Bit());
        QVERIFY(CheckSingleInstance(name));
        ReleaseSingleInstance();
        qputenv("TMPDIR", folder.path().toLocal8Bit());
        close(holder);
        QVERIFY(CheckSingleInstance(name));
        ReleaseSingleInstance();
        qputenv("TMPDIR", savedTmp);
        qputenv("DISPLAY", savedDisplay);
    }

    // One user's instances on two displays (two desktop sessions) both run;
    // a screen number names the same display. The lock file is the one
    // another start on that display finds.
    void guardIsHeldPerDisplay() {
        const QByteArray savedTmp = qgetenv("TMPDIR");
        const QByteArray savedDisplay = qgetenv("DISPLAY");
        QTemporaryDir folder;
        qputenv("TMPDIR", folder.path().toLocal8Bit());
        const QString name = QStringLiteral("guard test");
        const struct {
            const char *held;
            const char *started;
            bool startAllowed;
        } cases[] = {
            {":7", ":8", true},
            {":7", ":7.0", false},
            {"host:7.1", "host:7", false},
            {"host:7", "other:7", true},
        };
        for (const auto &c : cases) {
            qputenv("DISPLAY", c.held);
            const QString lockPath = folder.filePath(
                QStringLiteral("MarvendelSingleApplication_guard test_%1_%2")
                    .arg(getuid())
                    .arg(QString::fromLatin1(c.held).section(QLatin1Char('.'), 0, 0)));
            const int holder =
                open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT, 0600);
            QVERIFY(holder >= 0);
            QCOMPARE(flock(holder, LOCK_EX | LOCK_NB), 0);
            QVERIFY2(!CheckSingleInstance(name), c.held);
            qputenv("DISPLAY", c.started);
            QVERIFY2(CheckSingleInstance(name) == c.startAllowed, c.started);
            ReleaseSingleInstance();
            close(holder);
        }
        qputenv("TMPDIR", savedTmp);
        qputenv("DISPLAY", savedDisplay);
    }
};

TAVELLO_SHELL_TEST_MAIN(GlobalApplicationTest)
#include "global_application_test.moc"
