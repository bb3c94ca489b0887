// The keep-awake lock against a logind of the test's own on a private
// system bus: one Inhibit("sleep:idle", ..., "block") whose descriptor is
// held until the lock is let go; without a bus nothing happens.
#include "keep_awake.h"

#include "private_system_bus.h"

#include <QtTest>

using tavello::test::LockReleased;

class KeepAwakeTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<tavello::test::PrivateSystemBus> bus_;

private slots:
    void init() {
        bus_ = std::make_unique<tavello::test::PrivateSystemBus>();
        if (bus_->address().isEmpty()) {
            QSKIP("dbus-daemon is missing: install the Debian package dbus-daemon");
        }
    }
    void cleanup() { bus_.reset(); }

    void theLockIsHeldUntilLetGo() {
        tavello::test::Login1Double logind(bus_->address());
        QVERIFY(logind.registered());

        tavello::desktop::KeepAwake lock;
        QVERIFY(lock.Set(true));
        QVERIFY(lock.Set(true)); // held already: no second lock
        const QList<tavello::test::InhibitCall> calls = logind.manager().calls();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls[0].what, QStringLiteral("sleep:idle"));
        QCOMPARE(calls[0].who, QStringLiteral("Tavello TV Player"));
        QCOMPARE(calls[0].mode, QStringLiteral("block"));
        const int readEnd = logind.manager().lastLockReadEnd();
        QVERIFY(!LockReleased(readEnd));

        QVERIFY(!lock.Set(false));
        QTRY_VERIFY(LockReleased(readEnd));

        // The end of the holder lets go too.
        {
            tavello::desktop::KeepAwake another;
            QVERIFY(another.Set(true));
        }
        QTRY_VERIFY(LockReleased(logind.manager().lastLockReadEnd()));
    }

    void withoutLogindOrBusNothingIsHeld() {
        tavello::desktop::KeepAwake lock;
        QVERIFY(!lock.Set(true)); // a bus without logind
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tavello-bus");
        QVERIFY(!lock.Set(true));
        QVERIFY(!lock.Held());
    }
};

QTEST_GUILESS_MAIN(KeepAwakeTest)
#include "keep_awake_test.moc"
