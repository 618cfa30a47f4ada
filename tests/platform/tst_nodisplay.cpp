// SPDX-License-Identifier: GPL-3.0-or-later
// The X11 back ends where there is no X server: the clock runs on, without windows to decorate
// and without the hot key.
#include "base/errors.h"
#include "platform/desktop_x11.h"
#include "platform/hotkey_x11.h"

#include <QTest>

using namespace mivora;

class TestNoDisplay : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void freeResourcesOfThisMachine() {
        const int percent = NewX11Desktop()->FreeResourcesPercent();
        QVERIFY(percent > 0 && percent <= 100);
    }

    // Off X11 the desktop has no windows to decorate, and touching one does nothing.
    void desktopWithoutDisplay() {
        const auto desktop = NewX11Desktop();
        QCOMPARE(desktop->ActiveWindow(), WindowHandle(0));
        QCOMPARE(desktop->ParentOf(42), WindowHandle(0));
        QCOMPARE(desktop->WindowTitle(42), QString());
        desktop->SetWindowTitle(42, QStringLiteral("x"));
        QVERIFY(!desktop->CompositorRunning());
    }

    void grabberWithoutDisplay() {
        const auto grabber = NewX11KeyGrabber();
        try {
            grabber->Install();
            QFAIL("no error");
        } catch (const RunError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Error allocating macro context"));
        }
        QVERIFY(!grabber->Installed());
        try {
            grabber->InstallMacro(852);
            QFAIL("no error");
        } catch (const RunError& e) {
            QCOMPARE(e.Message(), QStringLiteral("Error allocating macro"));
        }
        QCOMPARE(grabber->TriggerOf(852), QStringLiteral("CTRL+ALT+t"));
    }
};

QTEST_MAIN(TestNoDisplay)
#include "tst_nodisplay.moc"
