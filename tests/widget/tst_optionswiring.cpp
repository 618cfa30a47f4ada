// SPDX-License-Identifier: GPL-3.0-or-later
// The options as the main window opens them: what OK applies to the running clock and saves, and
// what Cancel and a failed save leave.
#include "boxes.h"
#include "controls/anaclock.h"
#include "controls/balloon.h"
#include "controls/panel.h"
#include "fakes.h"
#include "options/options.h"
#include "recording_sound.h"
#include "shell/newclock.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace mivora;

namespace {

// The clock on its own desktop, shown, with a clock and a sound service of the test's.
struct RunningClock {
    test::FakeClock clock;
    test::RecordingSound sound;
    test::FakeDesktop desktop;
    TMain w;
    RunningClock() { w.show(); }
};

} // namespace

class TestOptionsWiring : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    [[nodiscard]] QString SettingsPath() const { return dir_.filePath(QStringLiteral("mivora.ini")); }

    // Clicks the speed button, then the named controls of the dialog it opens, then `closeWith`.
    static void OpenOptions(TMain& w, const QStringList& clicks, const char* closeWith) {
        auto* timer = new QTimer(&w);
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, &w, [timer, clicks, closeWith] {
            auto* d = qobject_cast<TOption*>(QApplication::activeModalWidget());
            if (!d)
                return;
            timer->deleteLater();
            for (const QString& name : clicks)
                d->findChild<QAbstractButton*>(name)->click();
            d->findChild<QAbstractButton*>(QLatin1String(closeWith))->click();
        });
        timer->start();
        w.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->click();
    }

private Q_SLOTS:
    void initTestCase() {
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        qputenv("XDG_DATA_HOME", dir_.filePath(QStringLiteral("data")).toUtf8());
    }
    void init() {
        QFile::remove(SettingsPath());
        QDir(SettingsPath()).removeRecursively();
    }
    void cleanup() { test::TakeErrorBox(); }

    void okAppliesToTheClockAndSaves() {
        RunningClock run; // 8:59:55
        TMain& w = run.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.findChild<QToolButton*>(QStringLiteral("SpeedButton1"))->isEnabled());
        QCOMPARE(w.ClockPanel()->Caption(), QStringLiteral("8:59 AM"));
        OpenOptions(w, {"RadioButton2", "ShowSec", "StayOnTop", "CheckBox1"}, "OKBtn");
        QVERIFY(w.AnalogFace()->isVisible());
        QVERIFY(w.AnalogFace()->isEnabled());
        QCOMPARE(w.ClockPanel()->Caption(), QStringLiteral("8:59:55 AM"));
        QVERIFY(w.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        const QByteArray ini = test::ReadFile(SettingsPath());
        QVERIFY2(ini.contains("Digital=False") && ini.contains("Show Sec=True") &&
                     ini.contains("Stay On Top=True") && ini.contains("BHints=False"),
                 ini.constData());
        QVERIFY(Newclock::UseHotKey);
        QCOMPARE(Newclock::HotKey, HotKeyCode(852));
        // The balloons were on from the empty settings file; OK has switched them off.
        QVERIFY(!w.findChild<TBalloonHint*>(QStringLiteral("BalloonHint1"))->Active());
        OpenOptions(w, {"CheckBox1"}, "OKBtn");
        QVERIFY(w.findChild<TBalloonHint*>(QStringLiteral("BalloonHint1"))->Active());
    }

    void cancelAppliesAndSavesNothing() {
        RunningClock run;
        TMain& w = run.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        OpenOptions(w, {"RadioButton2", "ShowSec"}, "CancelBtn");
        QVERIFY(!w.AnalogFace()->isVisible());
        QVERIFY(Newclock::ClockSettings.Digital);
        // Only the dialog's own placement is written, as it is whenever the dialog goes.
        const QByteArray ini = test::ReadFile(SettingsPath());
        QVERIFY2(ini.startsWith("[Option]") && !ini.contains("Show Sec") && !ini.contains("Digital"),
                 ini.constData());
    }

    // A settings file that cannot be written is reported; the new values stay in force and are
    // written by the next save that can.
    void failedSaveIsReported() {
        // A file where the settings folder should be: nothing to read, and no place to write.
        const QString blocked = dir_.filePath(QStringLiteral("blocked"));
        test::WriteFile(blocked, "not a folder");
        qputenv("XDG_CONFIG_HOME", blocked.toUtf8());
        const QString path = blocked + QStringLiteral("/mivora.ini");
        {
            RunningClock run;
            TMain& w = run.w;
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            OpenOptions(w, {"ShowSec"}, "OKBtn");
            QCOMPARE(test::TakeErrorBox(), QStringLiteral("Cannot create file %1").arg(path));
            QVERIFY(Newclock::ClockSettings.ShowSec);
            QVERIFY(QFile::remove(blocked));
            w.SaveSettings();
            QVERIFY(test::ReadFile(path).contains("Show Sec=True"));
        }
        qputenv("XDG_CONFIG_HOME", dir_.path().toUtf8());
        QVERIFY(QDir(blocked).removeRecursively());
    }

    // One that is there but cannot be read is said at the start and at the save, and is kept.
    void unreadableSettingsAreNotReplaced() {
        QVERIFY(QDir().mkpath(SettingsPath() + QStringLiteral("/inside"))); // a folder in the file's place
        RunningClock run;
        TMain& w = run.w;
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(test::TakeErrorBox(), QStringLiteral("Cannot open file %1").arg(SettingsPath()));
        OpenOptions(w, {"ShowSec"}, "OKBtn");
        QCOMPARE(test::TakeErrorBox(), QStringLiteral("Cannot open file %1").arg(SettingsPath()));
        QCOMPARE(test::TakeErrorBox(), QString());
        QVERIFY(Newclock::ClockSettings.ShowSec);
        QVERIFY(QFileInfo(SettingsPath() + QStringLiteral("/inside")).isDir());
    }
};

QTEST_MAIN(TestOptionsWiring)
#include "tst_optionswiring.moc"
