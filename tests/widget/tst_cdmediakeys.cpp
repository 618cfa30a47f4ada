// SPDX-License-Identifier: GPL-3.0-or-later
// The CD Player as the desktop's media controls see it, on a session bus of the test's own, with
// the generated test disc (tools/make-cd-image) in the real CD device: the player is there while
// its window has a disc, names what plays from "CDNames.REc", and the controls' presses work as the
// window's own buttons do.
#include "base/paths.h"
#include "cdplayer/cdplay.h"
#include "cdplayer/discrecord.h"
#include "platform/backends.h"
#include "privatebus.h"
#include "shell/newclock.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace mivora;

namespace {

const QString kName = QStringLiteral("org.mpris.MediaPlayer2.mivora");
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kImage = QStringLiteral(CD_IMAGE_DIR "/disc.cue");

} // namespace

class TestCdMediaKeys : public QObject {
    Q_OBJECT
    test::PrivateBus bus_;
    SystemBackends backends_;
    QTemporaryDir dir_;

    static QDBusConnection Client() { return test::BusClient(); }
    static QDBusMessage Call(const QString& interface, const QString& method, const QVariantList& args = {}) {
        return test::CallAsClient(kName, kPath, interface, method, args);
    }
    QVariant Property(const QString& name) {
        const QDBusMessage reply =
            Call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {kPlayer, name});
        return reply.arguments().isEmpty() ? QVariant()
                                           : reply.arguments().first().value<QDBusVariant>().variant();
    }
    [[nodiscard]] QString Metadata(const QString& key) {
        return qdbus_cast<QVariantMap>(Property(QStringLiteral("Metadata"))).value(key).toString();
    }
    [[nodiscard]] QString Status() { return Property(QStringLiteral("PlaybackStatus")).toString(); }
    bool Present() { return Client().interface()->isServiceRegistered(kName).value(); }
    void Tick() { Cdplay::CDPlayer->Timer2Timer(); }
    CdAudio& Disc() { return *Newclock::CdDevice; }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(kImage), "the cd_image fixture makes it");
        QString error;
        QVERIFY2(bus_.Start(&error), qPrintable(error));
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        QFile ini(SettingsFilePath());
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[CDPlayer]\nDevice=" + QFile::encodeName(kImage) + "\n");
        ini.close();

        // The disc as the user named it earlier.
        const std::unique_ptr<CdAudio> probe = MakeCdAudio();
        QVERIFY(probe->Open(kImage));
        DiscRecord named =
            DiscRecord::ForNewDisc(probe->DiscLength(), probe->TrackLength(1), probe->TrackCount());
        named.Names[0] = QStringLiteral("Test Tones");
        named.Names[1] = QStringLiteral("Low");
        named.Names[2] = QStringLiteral("Higher");
        const QString names = dir_.filePath(QStringLiteral("CDNames.REc"));
        QFile file(names);
        QVERIFY(file.open(QIODevice::WriteOnly));
        const DiscRecord::Bytes bytes = named.ToBytes();
        file.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        file.close();
        Cdplay::CdNames.SetPath(names);
    }

    void controlsDriveThePlayer() {
        QString error;
        QVERIFY2(OpenCdPlayer({Newclock::CdPlay,
                               Newclock::CdDevice,
                               Newclock::MakeCdDevice,
                               Newclock::CDPlayerOpen,
                               {Newclock::CdAlarmStart, Newclock::CdAlarmStop, Newclock::CdAlarmPlayMode}},
                              &error),
                 qPrintable(error));
        QTRY_VERIFY(Present());
        QCOMPARE(Status(), QStringLiteral("Stopped"));
        QCOMPARE(Metadata(QStringLiteral("xesam:album")), QStringLiteral("Test Tones"));
        QCOMPARE(Metadata(QStringLiteral("xesam:title")), QStringLiteral("Low"));

        // Play/pause from the desktop is the Play button: Loop from track 1.
        Call(kPlayer, QStringLiteral("PlayPause"));
        QTRY_COMPARE(Disc().Mode(), CdMode::Playing);
        Tick();
        QCOMPARE(Status(), QStringLiteral("Playing"));
        Call(kPlayer, QStringLiteral("Next"));
        QTRY_COMPARE(TmsfTrack(Disc().Position()), 2);
        Tick();
        QCOMPARE(Metadata(QStringLiteral("xesam:title")), QStringLiteral("Higher"));
        QCOMPARE(Disc().Mode(), CdMode::Playing);

        // A place in the track from the desktop: on from where the disc is, then from the track's
        // start; past the track's end is the next track.
        QVERIFY(Property(QStringLiteral("CanSeek")).toBool());
        Call(kPlayer, QStringLiteral("Seek"), {qlonglong(1'500'000)});
        QTRY_VERIFY(TmsfSeconds(Disc().Position()) >= 1);
        QCOMPARE(TmsfTrack(Disc().Position()), 2);
        // (to the frame: a 75th of a second)
        QVERIFY(Property(QStringLiteral("Position")).toLongLong() >= 1'500'000 - 1'000'000 / 75);
        Call(kPlayer, QStringLiteral("SetPosition"),
             {QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/mivora/track/2"))),
              qlonglong(200'000)});
        QTRY_COMPARE(TmsfSeconds(Disc().Position()), 0);
        QCOMPARE(TmsfTrack(Disc().Position()), 2);
        QCOMPARE(Disc().Mode(), CdMode::Playing);
        Call(kPlayer, QStringLiteral("Seek"), {qlonglong(10'000'000)});
        QTRY_COMPARE(TmsfTrack(Disc().Position()), 3);
        Call(kPlayer, QStringLiteral("Previous"));
        QTRY_COMPARE(TmsfTrack(Disc().Position()), 2);
        Tick();

        // Raise brings the player's window back.
        Cdplay::CDPlayer->showMinimized();
        QVERIFY(Call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise")).type() ==
                QDBusMessage::ReplyMessage);
        QTRY_VERIFY(!Cdplay::CDPlayer->isMinimized());

        Call(kPlayer, QStringLiteral("PlayPause"));
        QTRY_COMPARE(Disc().Mode(), CdMode::Paused);
        Tick();
        QCOMPARE(Status(), QStringLiteral("Paused"));
        // Paused, the window has only Play and Eject enabled: the desktop's Next does nothing either.
        const quint32 kept = Disc().Position();
        Call(kPlayer, QStringLiteral("Next"));
        QTest::qWait(50);
        QCOMPARE(Disc().Position(), kept);
        QCOMPARE(Disc().Mode(), CdMode::Paused);

        // Without its window the player leaves the desktop.
        Disc().Stop();
        delete Cdplay::CDPlayer;
        QTRY_VERIFY(!Present());
        Newclock::CdDevice.reset();
        Newclock::CDPlayerOpen = false;
    }
};

QTEST_MAIN(TestCdMediaKeys)
#include "tst_cdmediakeys.moc"
