// SPDX-License-Identifier: GPL-3.0-or-later
// The built clock as a user meets it: its window at start, a second start, and what it leaves on
// disk when it closes.
#include "e2e_harness.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace mivora::test;

namespace {

// Sections of a private-profile file, keys as written.
using Profile = QMap<QString, QMap<QString, QString>>;

Profile ReadProfile(const QString& path) {
    Profile profile;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return profile;
    QString section;
    while (!f.atEnd()) {
        const QString line = QString::fromLatin1(f.readLine()).trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']'))
            section = line.mid(1, line.size() - 2);
        else if (const qsizetype eq = line.indexOf(u'='); eq > 0)
            profile[section][line.left(eq)] = line.mid(eq + 1);
    }
    return profile;
}

// The share of the pixels in `area` that have exactly `colour`.
double Share(const QImage& image, const QRect& area, QRgb colour) {
    qint64 hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            hits += (image.pixel(x, y) & 0xffffff) == (colour & 0xffffff);
    return double(hits) / double(area.width() * area.height());
}

} // namespace

class TestClockProgram : public QObject {
    Q_OBJECT
public:
    explicit TestClockProgram(const XServer& server) : server_(server), desktop_(server) {}

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    // A first start with no settings file: the design's window, the faked time on its silver panel
    // in navy, and the tick at work (the active window, the clock's own, carries the time).
    void startUp() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 08:59:55"));
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow w = clock.WaitForWindow();
        QVERIFY(w);
        QCOMPARE(desktop_.Geometry(w).size(), QSize(212, 131));
        QVERIFY2(QRegularExpression(QStringLiteral("^Mivora( - .*)?$")).match(desktop_.Title(w)).hasMatch(),
                 qPrintable(desktop_.Title(w)));
        const QRegularExpression decorated(QStringLiteral("^Mivora - (8:59|9:00) AM \\(\\d{1,3}%\\)$"));
        QTRY_VERIFY2_WITH_TIMEOUT(decorated.match(desktop_.Title(w)).hasMatch(),
                                  qPrintable(desktop_.Title(w)), 10000);

        const QImage shot = Screenshot(server_, QStringLiteral("e2e_startup.png"));
        QVERIFY(!shot.isNull());
        // The clock panel: below the speed bar, inside its bevel.
        QRect panel = desktop_.Geometry(w).adjusted(4, 28 + 4, -4, -4);
        QVERIFY(shot.rect().contains(panel));
        const double silver = Share(shot, panel, qRgb(192, 192, 192));
        const double navy = Share(shot, panel, qRgb(0, 0, 128));
        QVERIFY2(silver > 0.4, qPrintable(QString::number(silver)));
        // "8:59 AM" in large text: solid navy strokes, not a few stray pixels.
        QVERIFY2(navy > 0.08, qPrintable(QString::number(navy)));
        QVERIFY(clock.Running());
    }

    // The second start signals the first and leaves: the first comes back from the taskbar (or
    // from behind another window) and speaks within about a second.
    void secondStart() {
        ClockProgram clock(server_);
        // 10:20 is not an hour: nothing is spoken on its own.
        clock.SetFakeTime(QStringLiteral("1996-01-15 10:20:15"));
        clock.WriteSettings("[Voice]\nHowOften=60\n");
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow w = clock.WaitForWindow();
        QVERIFY(w);

        QVERIFY(Xdotool(server_, {"windowminimize", "--sync", QString::number(w)}));
        QTRY_COMPARE(desktop_.WmState(w), 3);
        QTest::qWait(1500); // a tick or two: still silent
        QCOMPARE(clock.Sound().FirstSound(), -1);
        const int windowsBefore = int(desktop_.Clients().size());
        QCOMPARE(clock.RunAgain(5000), std::optional<int>(0));
        QTRY_COMPARE(desktop_.WmState(w), 1);
        QTRY_COMPARE_WITH_TIMEOUT(clock.Sound().Bursts().size(), 1, 5000);
        QCOMPARE(desktop_.Clients().size(), windowsBefore);

        const XWindow other = desktop_.CreateWindow(QStringLiteral("Editor"));
        QVERIFY(Xdotool(server_, {"windowactivate", "--sync", QString::number(other)}));
        QTRY_COMPARE(desktop_.ActiveWindow(), other);
        const qsizetype heard = clock.Sound().Size();
        QCOMPARE(clock.RunAgain(5000), std::optional<int>(0));
        QTRY_COMPARE(desktop_.ActiveWindow(), w);
        QTRY_COMPARE_WITH_TIMEOUT(clock.Sound().Bursts(250, heard).size(), 1, 5000);
        QCOMPARE(desktop_.ClientsOf(clock.Pid()).size(), 1);
        desktop_.Destroy(other);
    }

    // Closing writes the settings and the window's place; the next start comes back there.
    void filesOnClose_data() {
        QTest::addColumn<QString>("arrange");
        QTest::addColumn<QString>("close");
        QTest::newRow("moved and resized, closed by the window manager") << "move"
                                                                         << "wm";
        QTest::newRow("moved and resized, ended by SIGTERM") << "move"
                                                             << "term";
        QTest::newRow("maximised, ended by SIGTERM") << "maximise"
                                                     << "term";
    }
    void filesOnClose() {
        QFETCH(QString, arrange);
        QFETCH(QString, close);
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 10:21:15"));
        // A value of the user's own must come back as it was; a line the clock does not know stays.
        clock.WriteSettings("[Voice]\nHowOften=15\n[Other]\nKeep=me\n");
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        XWindow w = clock.WaitForWindow();
        QVERIFY(w);

        QVERIFY(Xdotool(server_, {"windowmove", "--sync", QString::number(w), "300", "220"}));
        QVERIFY(Xdotool(server_, {"windowsize", "--sync", QString::number(w), "260", "170"}));
        QTRY_COMPARE(desktop_.Geometry(w).size(), QSize(260, 170));
        const QRect normal = desktop_.Geometry(w);
        if (arrange == QLatin1String("maximise")) {
            // A user's move and maximise are seconds apart. At once, on a loaded machine, the clock
            // could meet the moves and the maximised size in one batch of events, and Qt keeps only
            // the last size of such a batch: the clock would never know the place it was moved to.
            QTest::qWait(500);
            desktop_.Maximize(w);
            QTRY_VERIFY(desktop_.Maximized(w));
            QTRY_VERIFY(desktop_.Geometry(w).width() > 600);
            QTest::qWait(200); // the clock hears of its new state
        }

        if (close == QLatin1String("wm"))
            desktop_.Close(w);
        else
            clock.Terminate();
        QCOMPARE(clock.WaitForExit(), std::optional<int>(0));
        // Closing beeps; nothing else was said.
        QCOMPARE(clock.Sound().Bursts().size(), 1);

        const Profile ini = ReadProfile(clock.SettingsFilePath());
        const QMap<QString, QStringList> keys = {
            {"Display",
             {"Digital", "Color", "FaceColor", "BevelOuter", "BevelInner", "BevelWidth", "BorderWidth",
              "SpeedBar"}},
            {"Voice",
             {"Play Voice", "HowOften", "UseHotkey", "HotKey", "Play Wave", "BeforeAfter", "WaveFile"}},
            {"Options",
             {"Auto Start", "Title Bar Clock", "Title Bar Res", "All Windows", "Show Sec", "Stay On Top",
              "Show Hints", "BHints"}},
            {"Font", {"Style", "Color", "Font Name"}},
            {"Main",
             {"PlaceFlags", "PlaceShowCmd", "PlaceMinPosX", "PlaceMinPosY", "PlaceMaxPosX", "PlaceMaxPosY",
              "PlaceNormPosL", "PlaceNormPosT", "PlaceNormPosR", "PlaceNormPosB"}},
        };
        for (auto s = keys.begin(); s != keys.end(); ++s)
            for (const QString& key : s.value())
                QVERIFY2(ini.value(s.key()).contains(key), qPrintable(s.key() + u'/' + key));
        QCOMPARE(ini["Voice"]["HowOften"], QStringLiteral("15"));
        QCOMPARE(ini["Voice"]["HotKey"], QStringLiteral("852"));
        QCOMPARE(ini["Display"]["Digital"], QStringLiteral("True"));
        QCOMPARE(ini["Other"]["Keep"], QStringLiteral("me"));
        const QMap<QString, QString>& main = ini["Main"];
        QCOMPARE(main["PlaceShowCmd"],
                 arrange == QLatin1String("maximise") ? QStringLiteral("3") : QStringLiteral("1"));
        QCOMPARE(QRect(QPoint(main["PlaceNormPosL"].toInt(), main["PlaceNormPosT"].toInt()),
                       QPoint(main["PlaceNormPosR"].toInt() - 1, main["PlaceNormPosB"].toInt() - 1)),
                 normal);

        // The next start comes back at that place, in that state.
        QVERIFY2(clock.Start(&error), qPrintable(error));
        w = clock.WaitForWindow();
        QVERIFY(w);
        if (arrange == QLatin1String("maximise")) {
            QTRY_VERIFY(desktop_.Maximized(w));
        } else {
            QTRY_COMPARE(desktop_.Geometry(w), normal);
            QVERIFY(!desktop_.Maximized(w));
        }
        clock.Terminate();
        QCOMPARE(clock.WaitForExit(), std::optional<int>(0));
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestClockProgram)

#include "tst_clockprogram.moc"
