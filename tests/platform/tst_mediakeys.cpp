// SPDX-License-Identifier: GPL-3.0-or-later
// The media controls as the desktop sees them, on a session bus of the test's own: the player's
// name comes and goes with SetPresent, its properties and metadata read as MPRIS clients read
// them, each method reaches its signal, and changes are announced with PropertiesChanged.
#include "platform/mediakeys_dbus.h"
#include "privatebus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace mivora;

namespace {

// Bus name, object path and player interface that the tests below address. kName is the plain
// name, so Call and DbusSend reach a player only while something owns exactly this name, not one
// that runs under a fallback name.
const QString kName = QStringLiteral("org.mpris.MediaPlayer2.mivora");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

// Records the player's PropertiesChanged signals as a client sees them.
class ChangeRecorder : public QObject {
    Q_OBJECT
public:
    // One map per signal in order of arrival, so a test can index a change by its step.
    QList<QVariantMap> changes;
public Q_SLOTS:
    // PropertiesChanged is one signal for all interfaces of an object and names the interface in
    // its first argument, hence the filter. The parameter types have to match the SLOT string
    // given to connect. The ignored list holds the invalidated names.
    void Changed(const QString& interface, const QVariantMap& changed, const QStringList&) {
        if (interface == kPlayer)
            changes.append(changed);
    }
};

// Records the player's Seeked signals.
class SeekRecorder : public QObject {
    Q_OBJECT
public:
    // Positions in microseconds, in order of arrival.
    QList<qlonglong> positions;
public Q_SLOTS:
    void Seeked(qlonglong position) { positions.append(position); }
};

} // namespace

// Each test makes its own MediaKeys and lets a unique_ptr destroy it, while the bus is shared by
// the whole run. A name left on the bus by one test would therefore be seen by the next.
class TestMediaKeys : public QObject {
    Q_OBJECT
    mivora::test::PrivateBus bus_;

    static QDBusConnection Client() { return mivora::test::BusClient(); }
    static QDBusMessage Call(const QString& interface, const QString& method, const QVariantList& args = {}) {
        return mivora::test::CallAsClient(kName, kPath, interface, method, args);
    }

    // The answer comes from the bus daemon, not from the player's own state. A query that fails
    // gives a default value and so reads as not owned.
    bool NameOwned(const QString& name) { return Client().interface()->isServiceRegistered(name).value(); }

    // dbus-send, as a command-line controller asks: the reply's text shows the wire types. Its
    // indentation is folded to single spaces.
    QString DbusSend(const QStringList& args) {
        // The caller puts the method first in args, then its typed arguments such as
        // "string:Metadata", because they follow the object path on the command line.
        QProcess p;
        p.start(QStringLiteral("dbus-send"),
                QStringList{QStringLiteral("--session"), QStringLiteral("--print-reply"),
                            QStringLiteral("--dest=") + kName, kPath} +
                    args);
        // The player lives in this same process and answers from its event loop, so the wait has
        // to keep that loop running. Blocking in waitForFinished would leave dbus-send without a
        // reply.
        if (!QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; }, 10000))
            return QStringLiteral("dbus-send did not finish");
        // Folding the line breaks lets one search text span a key and its value, which dbus-send
        // prints on separate lines. Error output is appended so that a failed call shows up in the
        // test's message.
        return QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError()).simplified();
    }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        // The bus has to run before anything asks for the session bus, since Qt opens that
        // connection once and keeps it for the process. A failure here stops the tests from
        // running.
        QVERIFY2(bus_.Start(&error), qPrintable(error));
        QVERIFY(Client().isConnected());
    }

    void presentOnlyWithADisc() {
        const std::unique_ptr<MediaKeys> owned(NewDbusMediaKeys(nullptr));
        MediaKeys& keys = *owned;
        // Creating the controls takes no name; SetPresent(true) does.
        QVERIFY(!NameOwned(kName));
        keys.SetPresent(true);
        QVERIFY(keys.Present());
        // Checked without waiting: the name must be held by the time SetPresent returns. Its
        // release further down is polled instead.
        QVERIFY(NameOwned(kName));
        // The owner must be this process's shared session connection, which shows that the name
        // was taken by the code under test and not by the client.
        QCOMPARE(Client().interface()->serviceOwner(kName).value(),
                 QDBusConnection::sessionBus().baseService());
        keys.SetPresent(false);
        QVERIFY(!keys.Present());
        QTRY_VERIFY(!NameOwned(kName));
        // With the name gone, the call must come back as an error.
        const QDBusMessage gone = Call(kPlayer, QStringLiteral("Play"));
        QCOMPARE(gone.type(), QDBusMessage::ErrorMessage);
        keys.SetPresent(true);
        QVERIFY(NameOwned(kName));
        keys.SetPresent(false);

        // Another clock on this bus holds the player's name: this one takes a name of its own.
        const QString own = kName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        // The client connection plays the other clock. It has to hold kName before
        // SetPresent(true), where the name is chosen. With process id 4321 the fallback is
        // org.mpris.MediaPlayer2.mivora.instance4321, and Present() is still true under it.
        QVERIFY(Client().registerService(kName));
        keys.SetPresent(true);
        QVERIFY(keys.Present());
        QVERIFY(NameOwned(own));
        keys.SetPresent(false);
        QTRY_VERIFY(!NameOwned(own));
        // Later tests call through kName, so it must be free again for their own player.
        QVERIFY(Client().unregisterService(kName));
    }

    void propertiesAsAClientReadsThem() {
        const std::unique_ptr<MediaKeys> owned(NewDbusMediaKeys(nullptr));
        MediaKeys& keys = *owned;
        keys.SetPresent(true);
        const QString root = DbusSend({QStringLiteral("org.freedesktop.DBus.Properties.GetAll"),
                                       QStringLiteral("string:org.mpris.MediaPlayer2")});
        QVERIFY2(root.contains(QStringLiteral("\"Identity\" variant string \"Mivora\"")), qPrintable(root));
        QVERIFY2(root.contains(QStringLiteral("\"DesktopEntry\" variant string \"mivora\"")),
                 qPrintable(root));

        // Read before any SetStatus, so this is the state a new player starts with.
        const QString idle =
            DbusSend({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                      QStringLiteral("string:") + kPlayer, QStringLiteral("string:PlaybackStatus")});
        QVERIFY2(idle.contains(QStringLiteral("variant string \"Stopped\"")), qPrintable(idle));

        keys.SetStatus(MediaStatus::Playing);
        keys.SetTrack(QStringLiteral("Greatest Hits"), QStringLiteral("Second Song"), 2);
        const QDBusMessage all =
            Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"), {kPlayer});
        QCOMPARE(all.type(), QDBusMessage::ReplyMessage);
        const QVariantMap p = qdbus_cast<QVariantMap>(all.arguments().value(0));
        QCOMPARE(p.value(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
        // A property missing from the map also converts to false, so this loop catches absent ones
        // as well as false ones.
        for (const char* can : {"CanPlay", "CanPause", "CanGoNext", "CanGoPrevious", "CanControl"})
            QVERIFY2(p.value(QLatin1String(can)).toBool(), can);
        QCOMPARE(p.value(QStringLiteral("CanSeek")).toBool(), false);

        const QString meta =
            DbusSend({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                      QStringLiteral("string:") + kPlayer, QStringLiteral("string:Metadata")});
        // The track number ends up in the path, here 2. The text reply is used because it shows
        // that the id travels as an object path and not as a plain string.
        QVERIFY2(meta.contains(
                     QStringLiteral("string \"mpris:trackid\" variant object path \"/org/mivora/track/2\"")),
                 qPrintable(meta));
        QVERIFY2(meta.contains(QStringLiteral("\"xesam:title\" variant string \"Second Song\"")),
                 qPrintable(meta));
        QVERIFY2(meta.contains(QStringLiteral("\"xesam:album\" variant string \"Greatest Hits\"")),
                 qPrintable(meta));

        // No track: the id says so and no names are left over.
        keys.SetTrack(QStringLiteral("Greatest Hits"), QString(), 0);
        const QString none =
            DbusSend({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                      QStringLiteral("string:") + kPlayer, QStringLiteral("string:Metadata")});
        QVERIFY2(none.contains(QStringLiteral("object path \"/org/mpris/MediaPlayer2/TrackList/NoTrack\"")),
                 qPrintable(none));
        // This absence means something only after the check above: the text DbusSend returns on a
        // timeout would lack a title too.
        QVERIFY2(!none.contains(QStringLiteral("xesam:title")), qPrintable(none));
    }

    void methodsReachTheirSignals_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("signal"); // index into the spies below
        // The position in this list is the signal index, so the order must match the spies array
        // in the test. "Stop" is row 3 and spies[3] watches StopPressed. A new method needs an
        // entry in both and a higher bound in both loops.
        const char* methods[] = {"Play", "Pause", "PlayPause", "Stop", "Next", "Previous"};
        for (int i = 0; i < 6; ++i)
            QTest::newRow(methods[i]) << QString::fromLatin1(methods[i]) << i;
    }
    void methodsReachTheirSignals() {
        QFETCH(QString, method);
        QFETCH(int, signal);
        const std::unique_ptr<MediaKeys> owned(NewDbusMediaKeys(nullptr));
        MediaKeys& keys = *owned;
        keys.SetPresent(true);
        QSignalSpy spies[] = {{&keys, &MediaKeys::PlayPressed},      {&keys, &MediaKeys::PausePressed},
                              {&keys, &MediaKeys::PlayPausePressed}, {&keys, &MediaKeys::StopPressed},
                              {&keys, &MediaKeys::NextPressed},      {&keys, &MediaKeys::PreviousPressed}};
        const QDBusMessage reply = Call(kPlayer, method);
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QTRY_COMPARE(spies[signal].count(), 1);
        // Gives a wrong extra signal time to arrive before the counts are compared, for example
        // PlayPausePressed raised along with PlayPressed.
        QTest::qWait(50);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(spies[i].count(), i == signal ? 1 : 0);
    }

    void changesAreAnnounced() {
        const std::unique_ptr<MediaKeys> owned(NewDbusMediaKeys(nullptr));
        MediaKeys& keys = *owned;
        keys.SetPresent(true);
        ChangeRecorder recorder;
        QVERIFY(Client().connect(kName, kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"), &recorder,
                                 SLOT(Changed(QString, QVariantMap, QStringList))));
        // A round trip to the bus: the match rule is in place before anything changes.
        QVERIFY(NameOwned(kName));

        keys.SetStatus(MediaStatus::Playing);
        QTRY_COMPARE(recorder.changes.size(), 1);
        // The whole map is compared, so a status change must not carry other properties along. The
        // extra parentheses keep the commas from splitting the macro's arguments.
        QCOMPARE(recorder.changes[0],
                 (QVariantMap{{QStringLiteral("PlaybackStatus"), QStringLiteral("Playing")}}));

        keys.SetTrack(QStringLiteral("Live"), QStringLiteral("Opening"), 1);
        QTRY_COMPARE(recorder.changes.size(), 2);
        // The metadata is a map nested inside a variant and arrives still marshalled, so it needs
        // a cast of its own.
        const QVariantMap meta =
            qdbus_cast<QVariantMap>(recorder.changes[1].value(QStringLiteral("Metadata")));
        QCOMPARE(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Opening"));
        QCOMPARE(meta.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Live"));

        // What has not changed is not announced again.
        keys.SetStatus(MediaStatus::Playing);
        keys.SetTrack(QStringLiteral("Live"), QStringLiteral("Opening"), 1);
        // The real change comes last as a marker. Had either repeat been announced, it would sit
        // at changes[2] in place of Paused.
        keys.SetStatus(MediaStatus::Paused);
        QTRY_COMPARE(recorder.changes.size(), 3);
        QCOMPARE(recorder.changes[2].value(QStringLiteral("PlaybackStatus")).toString(),
                 QStringLiteral("Paused"));
        QTest::qWait(100);
        QCOMPARE(recorder.changes.size(), 3);
    }

    void seekingWithinTheTrack() {
        const std::unique_ptr<MediaKeys> owned(NewDbusMediaKeys(nullptr));
        MediaKeys& keys = *owned;
        keys.SetPresent(true);
        keys.SetStatus(MediaStatus::Playing);
        keys.SetTrack(QStringLiteral("Live"), QStringLiteral("Second"), 2);
        // Asks the bus afresh on each call, so the same check can be made before and after a
        // length is known.
        const auto properties = [&] {
            const QDBusMessage all =
                Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("GetAll"), {kPlayer});
            return qdbus_cast<QVariantMap>(all.arguments().value(0));
        };
        // Without a length nothing can be sought.
        QCOMPARE(properties().value(QStringLiteral("CanSeek")).toBool(), false);
        // Position and length are in microseconds: 5 seconds into a track of 180 seconds.
        keys.SetPosition(5'000'000, 180'000'000);
        const QVariantMap p = properties();
        QCOMPARE(p.value(QStringLiteral("CanSeek")).toBool(), true);
        QCOMPARE(p.value(QStringLiteral("Position")).toLongLong(), 5'000'000);
        const QString position =
            DbusSend({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                      QStringLiteral("string:") + kPlayer, QStringLiteral("string:Position")});
        // toLongLong above would accept a narrower integer as well; the printed reply proves the
        // 64-bit type that clients expect.
        QVERIFY2(position.contains(QStringLiteral("variant int64 5000000")), qPrintable(position));
        const QString meta =
            DbusSend({QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                      QStringLiteral("string:") + kPlayer, QStringLiteral("string:Metadata")});
        QVERIFY2(meta.contains(QStringLiteral("\"mpris:length\" variant int64 180000000")), qPrintable(meta));

        // Connected after the first SetPosition, so the list begins with the jump made below.
        SeekRecorder seeked;
        QVERIFY(Client().connect(kName, kPath, kPlayer, QStringLiteral("Seeked"), &seeked,
                                 SLOT(Seeked(qlonglong))));
        // A round trip, so that the Seeked match is in place before the position jumps.
        QVERIFY(NameOwned(kName));
        QSignalSpy seek(&keys, &MediaKeys::SeekPressed);
        QSignalSpy set(&keys, &MediaKeys::SetPositionPressed);
        QCOMPARE(Call(kPlayer, QStringLiteral("Seek"), {qlonglong(-2'000'000)}).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE(seek.count(), 1);
        // The signal carries the offset as sent, not the resulting place. The test then acts as
        // the player and sets 5'000'000 - 2'000'000 = 3'000'000 itself.
        QCOMPARE(seek[0][0].toLongLong(), -2'000'000);
        // The jump is announced with the position that follows it.
        keys.SetPosition(3'000'000, 180'000'000);
        QTRY_COMPARE(seeked.positions, QList<qlonglong>{3'000'000});

        // Another track's id, or a place past the end, is ignored.
        const auto track = [](int n) {
            // SetPosition takes an object path as its first argument, so the id is wrapped in that
            // type rather than passed as a string.
            return QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mivora/track/%1").arg(n)));
        };
        // Track 2 is current and 180'000'000 long, so track 1 is the wrong id and 181'000'000 lies
        // past the end. The valid request goes last: once it is counted, the two before it have
        // had their turn.
        Call(kPlayer, QStringLiteral("SetPosition"), {track(1), qlonglong(1'000'000)});
        Call(kPlayer, QStringLiteral("SetPosition"), {track(2), qlonglong(181'000'000)});
        Call(kPlayer, QStringLiteral("SetPosition"), {track(2), qlonglong(60'000'000)});
        QTRY_COMPARE(set.count(), 1);
        QTest::qWait(50);
        QCOMPARE(set.count(), 1);
        QCOMPARE(set[0][0].toLongLong(), 60'000'000);
        // Positions that run on are not announced.
        keys.SetPosition(60'000'000, 180'000'000);
        // Going from 3'000'000 to 60'000'000 is a jump and is announced. The further second to
        // 61'000'000 counts as playing on, so the list stays at two entries.
        keys.SetPosition(61'000'000, 180'000'000);
        QTRY_COMPARE(seeked.positions.size(), 2);
        QTest::qWait(100);
        QCOMPARE(seeked.positions, (QList<qlonglong>{3'000'000, 60'000'000}));
    }

    void raiseShowsThePlayer() {
        const std::unique_ptr<MediaKeys> owned(NewDbusMediaKeys(nullptr));
        MediaKeys& keys = *owned;
        keys.SetPresent(true);
        const QDBusMessage can =
            Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("CanRaise")});
        // Get returns its value inside a D-Bus variant, which has to be unwrapped before the bool
        // can be read.
        QCOMPARE(qdbus_cast<QDBusVariant>(can.arguments().value(0)).variant().toBool(), true);
        QSignalSpy raised(&keys, &MediaKeys::RaisePressed);
        // Raise belongs to the root interface, not to kPlayer like the transport methods.
        QCOMPARE(Call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise")).type(),
                 QDBusMessage::ReplyMessage);
        QTRY_COMPARE(raised.count(), 1);
    }
};

// No window system is needed, but the core application and its event loop are: D-Bus calls and the
// polling checks depend on them.
QTEST_GUILESS_MAIN(TestMediaKeys)
#include "tst_mediakeys.moc"
