// SPDX-License-Identifier: GPL-3.0-or-later
// The built clock used without a mouse: the speed bar reached with Tab and walked with the arrow
// keys, each of its windows opened by Enter or Space and closed by its key, an option changed and
// confirmed with Enter, and the clock ended from its Exit button.
#include "e2e_harness.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

using namespace mivora::test;

namespace {

const QString kImage = QStringLiteral(CD_IMAGE_DIR "/disc.cue");

QString ReadFileText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

class TestKeyboardProgram : public QObject {
    Q_OBJECT
public:
    explicit TestKeyboardProgram(const XServer& server) : server_(server), desktop_(server) {}

private:
    // One key at a time, each handled before the next.
    bool Keys(const QStringList& keys) {
        for (const QString& k : keys) {
            if (!Xdotool(server_, {"key", "--delay", "60", k}))
                return false;
            QTest::qWait(150);
        }
        return true;
    }
    // The window titled `title` is up and has the keyboard.
    bool Active(const ClockProgram& clock, const QString& title) {
        const XWindow w = desktop_.WaitForShown(clock.Pid(), title, 10000);
        return w && WaitFor([&] { return desktop_.ActiveWindow() == w; }, 10000);
    }
    bool Gone(const ClockProgram& clock, const QString& title) {
        return WaitFor([&] { return desktop_.ClientsTitled(clock.Pid(), title).isEmpty(); }, 10000);
    }
    // Opens a window from the focused speed-bar button, closes it by `close`, and gives the
    // keyboard back to the clock.
    void OpenAndClose(const ClockProgram& clock, const QStringList& open, const QString& title,
                      const char* close) {
        QVERIFY(Keys(open));
        QVERIFY2(Active(clock, title), qPrintable(title + QStringLiteral(": ") + desktop_.Titles()));
        QTest::qWait(300);
        QVERIFY(Keys({QLatin1String(close)}));
        QVERIFY2(Gone(clock, title), qPrintable(title));
        QVERIFY2(WaitFor([&] { return desktop_.ActiveWindow() == clock.Window(); }, 10000),
                 qPrintable(title + QStringLiteral(": the clock has not the keyboard back")));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(desktop_.Ok()); }

    void everyWindowByTheKeyboard() {
        ClockProgram clock(server_);
        clock.SetFakeTime(QStringLiteral("1996-01-15 08:30:00"));
        clock.WriteSettings("[Voice]\r\nPlay Voice=False\r\n[Options]\r\nTitle Bar Clock=False\r\n"
                            "Title Bar Res=False\r\n[CDPlayer]\r\nDevice=" +
                            QFile::encodeName(kImage) + "\r\n");
        QString error;
        QVERIFY2(clock.Start(&error), qPrintable(error));
        const XWindow main = clock.WaitForWindow();
        QVERIFY(main);
        QVERIFY(WaitFor([&] { return desktop_.ActiveWindow() == main; }, 10000));

        // The speed bar has the keyboard from the start, its first button focused: Tab goes on to
        // the second, an arrow back to Preferences. The interval list is one arrow down, and
        // Enter is OK.
        QVERIFY(Keys({"Tab"}));
        QVERIFY(!Screenshot(server_, QStringLiteral("e2e_keyboard_focus.png")).isNull());
        QVERIFY(Keys({"Left", "Return"}));
        QVERIFY(Active(clock, QStringLiteral("Program Options")));
        QVERIFY(Keys({"alt+m", "Down", "Return"}));
        QVERIFY(Gone(clock, QStringLiteral("Program Options")));
        const QRegularExpression howOften(QStringLiteral("HowOften=(\\d+)"));
        QTRY_VERIFY_WITH_TIMEOUT(howOften.match(ReadFileText(clock.SettingsFilePath())).hasMatch(), 10000);
        const QString saved = howOften.match(ReadFileText(clock.SettingsFilePath())).captured(1);
        QVERIFY2(saved != QLatin1String("1"), qPrintable(saved));
        QVERIFY(WaitFor([&] { return desktop_.ActiveWindow() == main; }, 10000));

        // The focus came back to Preferences; each arrow is the next button.
        OpenAndClose(clock, {"Right", "Return"}, QStringLiteral("Alarm Setup"), "Escape");
        OpenAndClose(clock, {"Right", "space"}, QStringLiteral("CD Player"), "Escape");
        OpenAndClose(clock, {"Right", "Return", "Down", "Return"}, QStringLiteral("Up"), "Escape");
        OpenAndClose(clock, {"Return", "Down", "Down", "Return"}, QStringLiteral("Down"), "alt+F4");
        OpenAndClose(clock, {"Right", "Return"}, QStringLiteral("About Mivora"), "Escape");
        OpenAndClose(clock, {"Right", "space"}, QStringLiteral("Mivora Help"), "Escape");
        // Back along the bar to Preferences, and once more round its end to Exit.
        QVERIFY(Keys({"Left", "Left", "Left", "Left", "Left", "Left", "Return"}));
        QCOMPARE(clock.WaitForExit(), std::optional<int>(0));
    }

private:
    const XServer& server_;
    DesktopView desktop_;
};

MIVORA_E2E_MAIN(TestKeyboardProgram)
#include "tst_keyboardprogram.moc"
