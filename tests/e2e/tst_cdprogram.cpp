// SPDX-License-Identifier: GPL-3.0-or-later
// The built clock's CD player on the generated test disc (tools/make-cd-image: track n is a tone of
// 441·n Hz lasting 2, 3, 2 and 1 s), heard through SDL's disk driver: what a user hears from the
// Play button and from a "CDROM" alarm, with the voice over the music.
#include "alarms/alarmrecord.h"
#include "e2e_harness.h"
#include "tones.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cmath>

using namespace mivora;
using namespace mivora::test;

namespace {

const QString kImage = QStringLiteral(CD_IMAGE_DIR "/disc.cue");
constexpr int kTracks = 4;
constexpr int kTrackTwentieths[kTracks] = {40, 60, 40, 20};
constexpr qsizetype kWindow = CapturedSound::kBytesPerSecond / 20; // a twentieth of a second

double Tone(int track) {
    return 441.0 * track;
}

// One stretch of the capture in which one track's tone is heard, in twentieths of a second.
struct Run {
    int track = 0;
    qsizetype first = 0; // window index
    int windows = 0;
};

// The track heard in each twentieth of the capture, 0 where none is, with how much more than that
// tone sounds in it (the voice, a chime): the root mean square left over, 0 … 1.
struct Heard {
    QList<int> tracks;
    QList<double> besides;
};

Heard Listen(const QByteArray& bytes) {
    Heard h;
    for (qsizetype at = 0; at + kWindow <= bytes.size(); at += kWindow) {
        const QByteArray w = bytes.mid(at, kWindow);
        int best = 0;
        double level = 0.15;
        for (int t = 1; t <= kTracks; ++t) {
            const double l = ToneLevel(w, CapturedSound::kRate, Tone(t));
            if (l > level) {
                level = l;
                best = t;
            }
        }
        const auto* s = reinterpret_cast<const qint16*>(w.constData());
        double power = 0;
        for (qsizetype i = 0; i < w.size() / 4; ++i)
            power += double(s[2 * i]) * s[2 * i] / (32768.0 * 32768.0);
        power /= double(w.size() / 4);
        const double tone = best ? level * level / 2 : 0;
        h.tracks << best;
        h.besides << std::sqrt(std::max(0.0, power - tone));
    }
    return h;
}

// The runs of one track, the short ones (a window split between two tracks) left out and the
// neighbours they split joined again.
QList<Run> Runs(const QList<int>& tracks) {
    QList<Run> runs;
    for (qsizetype i = 0; i < tracks.size();) {
        qsizetype j = i;
        while (j < tracks.size() && tracks[j] == tracks[i])
            ++j;
        if (tracks[i] != 0 && j - i >= 4) {
            if (!runs.isEmpty() && runs.last().track == tracks[i])
                runs.last().windows = int(j - runs.last().first);
            else
                runs.append({tracks[i], i, int(j - i)});
        }
        i = j;
    }
    return runs;
}

QString Describe(const QList<Run>& runs) {
    QStringList parts;
    for (const Run& r : runs)
        parts << QStringLiteral("%1×%2").arg(r.track).arg(r.windows);
    return parts.join(QLatin1Char(' '));
}

// The runs follow the disc in Loop order from track 1, each whole but the last (which the stop
// cuts short), and at least `loops` times round.
bool InLoopOrder(const QList<Run>& runs, int loops, QString* why) {
    *why = Describe(runs);
    if (runs.size() < loops * kTracks)
        return false;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const int expected = int(i % kTracks) + 1;
        if (runs[i].track != expected)
            return false;
        const int length = kTrackTwentieths[expected - 1];
        if (runs[i].windows > length + 3 || (i + 1 < runs.size() && runs[i].windows < length - 3))
            return false;
    }
    return true;
}

AlarmRecord CdAlarmAt7(const QString& text) {
    AlarmRecord r;
    r.AlarmKind = kAlarmDaily;
    r.StartTime = EncodeTime(7, 0);
    r.StopActive = 1;
    r.StopTime = EncodeTime(7, 1);
    r.AlarmText = text;
    r.AlarmWav = QStringLiteral("NONE");
    r.Active = 1;
    return r;
}

} // namespace

class TestCdProgram : public QObject {
    Q_OBJECT
public:
    explicit TestCdProgram(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(desktop_.Ok());
        QVERIFY2(QFile::exists(kImage), "the cd_image fixture makes it");
    }

    // The CD button opens the player; Play plays the disc from track 1 in Loop order, every track
    // its own tone for its own length, and round again after the last. Done leaves it playing,
    // and the player opened again takes the play over: the music runs on through both, and Stop
    // ends it.
    void playButtonPlaysTheDiscInLoopOrder() {
        ClockProgram clock(server_);
        clock.WriteSettings(Settings("[Voice]\nPlay Voice=False\n"));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow main = clock.WaitForWindow();
        QVERIFY(main);
        const XWindow player = OpenPlayer(clock, main);
        QVERIFY(player);
        QTest::qWait(300);
        const qsizetype mark = clock.Sound().Size();
        QVERIFY(ClickDeviceButton(player, 0)); // Play
        QTest::qWait(10000);                   // once round, and into track 1 again
        QVERIFY(
            Xdotool(server_, {"mousemove", "--window", QString::number(player), "34", "77", "click", "1"}));
        QTRY_VERIFY_WITH_TIMEOUT(desktop_.ClientsTitled(clock.Pid(), QStringLiteral("CD Player")).isEmpty(),
                                 5000);
        QTest::qWait(2000);
        const XWindow again = OpenPlayer(clock, main);
        QVERIFY(again);
        QTest::qWait(1500);
        QVERIFY(ClickDeviceButton(again, 2)); // Stop
        QTest::qWait(1500);
        const qsizetype end = clock.Sound().Size();
        QTest::qWait(1500);
        const QList<Run> runs = Runs(Listen(clock.Sound().Bytes().mid(mark)).tracks);
        QString why;
        QVERIFY2(InLoopOrder(runs, 1, &why), qPrintable(why));
        QVERIFY2(runs.size() >= 6 && runs.size() <= 8, qPrintable(why)); // about 14 s of music
        // No gap in the music but the one second at most in which the poll sees the disc's end.
        for (qsizetype i = 1; i < runs.size(); ++i)
            QVERIFY2(runs[i].first - (runs[i - 1].first + runs[i - 1].windows) <= 22, qPrintable(why));
        QCOMPARE(clock.Sound().Size(), end); // stopped, the device closes
        QVERIFY(clock.Running());
    }

    // A "CDROM LOOP" alarm at 7:00 opens the player and plays the disc in Loop order until its stop
    // moment at 7:01; the voice of 7:01 is heard over the music, which goes on under it.
    void alarmPlaysTheDiscUntilItsStop() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 06:59:57"));
        clock.WriteSettings(Settings({}));
        AlarmSlots table{};
        table[0] = CdAlarmAt7(QStringLiteral("CDROM LOOP"));
        QVERIFY(clock.WriteAlarmTable(table));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        QVERIFY(clock.WaitForWindow());
        QTRY_COMPARE_WITH_TIMEOUT(desktop_.ClientsTitled(clock.Pid(), QStringLiteral("CD Player")).size(), 1,
                                  15000);
        // Until the stop, and a moment more to show that nothing plays after it.
        QTest::qWait(62000);
        const qsizetype before = clock.Sound().Size();
        QTest::qWait(3000);
        const Heard heard = Listen(clock.Sound().Bytes());
        const QList<Run> runs = Runs(heard.tracks);
        QString why;
        QVERIFY2(InLoopOrder(runs, 6, &why), qPrintable(why));
        const qsizetype last = runs.last().first + runs.last().windows;
        const int music = int(last - runs.first().first);
        QVERIFY2(music >= 55 * 20 && music <= 62 * 20,
                 qPrintable(QStringLiteral("%1 twentieths").arg(music)));
        // 7:01 is said over the last second or two of music: much more than the tone sounds there,
        // while the tone goes on.
        int spoken = 0;
        for (qsizetype i = std::max<qsizetype>(runs.first().first, last - 60); i < last; ++i)
            if (heard.tracks[i] != 0 && heard.besides[i] > 0.02)
                ++spoken;
        QVERIFY2(spoken >= 10,
                 qPrintable(QStringLiteral("%1 twentieths of voice over the music").arg(spoken)));
        QVERIFY(clock.Sound().Size() - before < CapturedSound::kBytesPerSecond); // the stop's chime at most
        QVERIFY(clock.Running());
        QCOMPARE(desktop_.ClientsTitled(clock.Pid(), QStringLiteral("CD Player")).size(), 1);
    }

private:
    static QByteArray Settings(const QByteArray& more) {
        return "[CDPlayer]\nDevice=" + QFile::encodeName(kImage) + "\n" + more;
    }

    // The CD speed button, the third of the bar; the player's window once it is up.
    XWindow OpenPlayer(const ClockProgram& clock, XWindow main) {
        if (!Xdotool(server_, {"mousemove", "--window", QString::number(main), "66", "13", "click", "1"}))
            return 0;
        XWindow found = 0;
        WaitFor(
            [&] {
                const QList<XWindow> w = desktop_.ClientsTitled(clock.Pid(), QStringLiteral("CD Player"));
                found = w.isEmpty() ? 0 : w.first();
                return found != 0 && desktop_.Viewable(found);
            },
            10000);
        return found;
    }

    // The device buttons in their row at (6, 37), 169 × 25: Play, Pause, Stop, Next, Prev, Eject.
    bool ClickDeviceButton(XWindow player, int index) {
        const int x = 6 + 169 * (2 * index + 1) / 12;
        return Xdotool(server_, {"mousemove", "--window", QString::number(player), QString::number(x), "49",
                                 "click", "1"});
    }

    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestCdProgram)
#include "tst_cdprogram.moc"
