// The CD Player as the desktop's media controls see it, on a session bus of the test's own: the
// player is there while its window has a disc, says what plays, and the controls' presses work as
// the window's own buttons do.
#include "cdplayer/cdplay.h"
#include "privatebus.h"
#include "recording_cd.h"
#include "shell/newclock.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

namespace {

const QString kName = QStringLiteral("org.mpris.MediaPlayer2.mivora");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");

} // namespace

class TestCdMediaKeys : public QObject {
    Q_OBJECT
    test::PrivateBus bus_;
    QTemporaryDir dir_;
    test::RecordingCd* cd_ = nullptr;

    static QDBusConnection Client() { return mivora::test::BusClient(); }
    static QDBusMessage Call(const QString& interface, const QString& method, const QVariantList& args = {}) {
        return mivora::test::CallAsClient(kName, kPath, interface, method, args);
    }
    QVariant Property(const QString& name) {
        const QDBusMessage reply =
            Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {kPlayer, name});
        return reply.arguments().isEmpty() ? QVariant() : reply.arguments().first().value<QDBusVariant>().variant();
    }
    [[nodiscard]] QString Metadata(const QString& key) {
        return qdbus_cast<QVariantMap>(Property(QStringLiteral("Metadata"))).value(key).toString();
    }
    bool Present() { return Client().interface()->isServiceRegistered(kName).value(); }
    void Tick() { Cdplay::CDPlayer->Timer2Timer(); }

private Q_SLOTS:
    void initTestCase() {
        QString error;
        QVERIFY2(bus_.Start(&error), qPrintable(error));
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        QDir().mkpath(dir_.filePath(QStringLiteral("data")));
        Cdplay::CdNames.SetPath(CdNamesFilePath(dir_.filePath(QStringLiteral("data/"))));
        Newclock::MakeCdDevice = [this] {
            auto cd = std::make_unique<test::RecordingCd>(3);
            cd_ = cd.get();
            return cd;
        };
    }

    void controlsDriveThePlayer() {
        QString error;
        QVERIFY2(OpenCdPlayer({Newclock::CdPlay, Newclock::CdDevice, Newclock::MakeCdDevice, Newclock::CDPlayerOpen,
                               {Newclock::CdAlarmStart, Newclock::CdAlarmStop, Newclock::CdAlarmPlayMode}},
                              &error),
                 qPrintable(error));
        QTRY_VERIFY(Present());
        QCOMPARE(Property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"));
        QCOMPARE(Metadata(QStringLiteral("xesam:album")), QStringLiteral("Unknown"));
        QCOMPARE(Metadata(QStringLiteral("xesam:title")), QStringLiteral("Untitled 1"));

        // Play/pause from the desktop is the Play button: Loop from track 1.
        cd_->Clear();
        Call(kPlayer, QStringLiteral("PlayPause"));
        QTRY_COMPARE(cd_->Commands(), QStringList({"seek 1", "play here-end"}));
        cd_->SetMode(CdMode::Playing);
        cd_->SetPosition(Tmsf(2, 0, 3));
        Tick();
        QCOMPARE(Property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
        QCOMPARE(Metadata(QStringLiteral("xesam:title")), QStringLiteral("Untitled 2"));

        cd_->Clear();
        Call(kPlayer, QStringLiteral("PlayPause"));
        QTRY_COMPARE(cd_->Commands(), QStringList({"pause"}));
        cd_->SetMode(CdMode::Paused);
        Tick();
        QCOMPARE(Property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
        // Paused, the window has only Play and Eject enabled: the desktop's Next does nothing either.
        cd_->Clear();
        Call(kPlayer, QStringLiteral("Next"));
        QTest::qWait(50);
        QCOMPARE(cd_->Commands(), QStringList());

        // The disc taken out: the player leaves the desktop; back in, it returns.
        cd_->SetMode(CdMode::DoorOpen);
        Tick();
        QTRY_VERIFY(!Present());
        cd_->SetMode(CdMode::Stopped);
        Tick();
        Tick();
        QTRY_VERIFY(Present());

        delete Cdplay::CDPlayer;
        QTRY_VERIFY(!Present());
        Newclock::CdDevice.reset();
        Newclock::CDPlayerOpen = false;
    }
};

QTEST_MAIN(TestCdMediaKeys)
#include "tst_cdmediakeys.moc"
