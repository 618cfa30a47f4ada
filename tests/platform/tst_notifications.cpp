// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's notifications over a private session bus, against a notification service of the
// test's own: what is posted, the actions and a dismissal coming back, a close reaching the
// service, and a bus without any service, or with one that never answers, costing no wait; a
// service that comes later, or answers again, is used.
#include "fake_notifications.h"
#include "platform/notifications_dbus.h"
#include "privatebus.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace mivora;
using mivora::test::FakeNotifications;

namespace {
const QList<QPair<QString, QString>> kActions{{QStringLiteral("ok"), QStringLiteral("OK")},
                                              {QStringLiteral("snooze"), QStringLiteral("Snooze 5 min")}};
}

class TestNotifications : public QObject {
    Q_OBJECT
    test::PrivateBus bus_;

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(bus_.Start(&error), qPrintable(error));
    }

    void postedWithBothActionsAndEachComesBack() {
        FakeNotifications service;
        QString error;
        QVERIFY2(service.Start(&error), qPrintable(error));
        const std::unique_ptr<Notifications> notes(NewDbusNotifications(nullptr));
        QSignalSpy actions(notes.get(), &Notifications::ActionInvoked);
        QSignalSpy dismissed(notes.get(), &Notifications::Dismissed);
        QSignalSpy failed(notes.get(), &Notifications::Failed);

        const Notifications::Id first =
            notes->Post(QStringLiteral("Message Alarm!"), QStringLiteral("Tea"), kActions);
        const Notifications::Id second =
            notes->Post(QStringLiteral("Message Alarm!"), QStringLiteral("Walk"), kActions);
        QVERIFY(first != 0 && second != 0 && first != second);
        QTRY_COMPARE(service.Notifications().size(), 2);
        const auto posted = service.Notifications();
        QCOMPARE(posted[0].summary, QStringLiteral("Message Alarm!"));
        QCOMPARE(posted[0].body, QStringLiteral("Tea"));
        QCOMPARE(posted[0].icon, QStringLiteral("mivora"));
        QCOMPARE(posted[0].appName, QStringLiteral("Mivora"));
        QCOMPARE(posted[0].actions, (QStringList{"ok", "OK", "snooze", "Snooze 5 min"}));
        QCOMPARE(posted[0].hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("mivora"));
        QCOMPARE(posted[0].timeout, 0); // stays until the alarm is dealt with

        // The second one's Snooze: it comes back under our number, not the service's.
        QTest::qWait(100); // the service's numbers have arrived
        service.Invoke(posted[1].id, QStringLiteral("snooze"));
        QTRY_COMPARE(actions.size(), 1);
        QCOMPARE(actions[0][0].value<Notifications::Id>(), second);
        QCOMPARE(actions[0][1].toString(), QStringLiteral("snooze"));

        // The first one dismissed by the user.
        service.Dismiss(posted[0].id);
        QTRY_COMPARE(dismissed.size(), 1);
        QCOMPARE(dismissed[0][0].value<Notifications::Id>(), first);
        QVERIFY(failed.isEmpty());
    }

    void closeReachesTheServiceEvenBeforeItAnswered() {
        FakeNotifications service;
        QString error;
        QVERIFY2(service.Start(&error), qPrintable(error));
        const std::unique_ptr<Notifications> notes(NewDbusNotifications(nullptr));
        QSignalSpy dismissed(notes.get(), &Notifications::Dismissed);
        const Notifications::Id id =
            notes->Post(QStringLiteral("Message Alarm!"), QStringLiteral("Tea"), kActions);
        notes->Close(id); // the window's OK came before the service's answer
        QTRY_VERIFY(!service.Notifications().isEmpty() && !service.Notifications()[0].open);
        const Notifications::Id later =
            notes->Post(QStringLiteral("Message Alarm!"), QStringLiteral("Walk"), kActions);
        QTRY_COMPARE(service.Notifications().size(), 2);
        QTest::qWait(100);
        notes->Close(later);
        QTRY_VERIFY(!service.Notifications()[1].open);
        QTest::qWait(100);
        QVERIFY(dismissed.isEmpty()); // our own closes are no dismissal
    }

    void noServiceCostsNoWait() {
        const std::unique_ptr<Notifications> notes(NewDbusNotifications(nullptr));
        QSignalSpy failed(notes.get(), &Notifications::Failed);
        QElapsedTimer t;
        t.start();
        const Notifications::Id id =
            notes->Post(QStringLiteral("Message Alarm!"), QStringLiteral("Tea"), kActions);
        QVERIFY(t.elapsed() < 200);
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].value<Notifications::Id>(), id);
        // Known absent now: nothing more is sent...
        QCOMPARE(notes->Post(QStringLiteral("Message Alarm!"), QStringLiteral("Walk"), kActions), 0u);
        // ...until a service takes the name.
        FakeNotifications service;
        QString error;
        QVERIFY2(service.Start(&error), qPrintable(error));
        Notifications::Id later = 0;
        for (int i = 0; i < 50 && later == 0; ++i) {
            QTest::qWait(100); // the bus says the name is taken
            later = notes->Post(QStringLiteral("Message Alarm!"), QStringLiteral("Run"), kActions);
        }
        QVERIFY(later != 0);
        QTRY_COMPARE(service.Notifications().size(), 1);
        QCOMPARE(service.Notifications()[0].body, QStringLiteral("Run"));
        QCOMPARE(failed.size(), 1);
    }

    void aServiceThatDoesNotAnswerIsNotWaitedForAndAskedAgain() {
        FakeNotifications service;
        QString error;
        QVERIFY2(service.Start(&error, false), qPrintable(error));
        const std::unique_ptr<Notifications> notes(NewDbusNotifications(nullptr));
        QSignalSpy failed(notes.get(), &Notifications::Failed);
        QElapsedTimer t;
        t.start();
        notes->Post(QStringLiteral("Message Alarm!"), QStringLiteral("Tea"), kActions);
        QVERIFY(t.elapsed() < 200);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 5000);
        QVERIFY2(t.elapsed() < 4000, qPrintable(QString::number(t.elapsed())));
        // It is there, only slow: the next alarm asks it again rather than never.
        QVERIFY(notes->Post(QStringLiteral("Message Alarm!"), QStringLiteral("Walk"), kActions) != 0);
        QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 2, 5000);
    }
};

QTEST_MAIN(TestNotifications)
#include "tst_notifications.moc"
